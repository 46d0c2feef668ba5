#include "game/turn.h"

#include "game/board.h"
#include "game/move_search.h"
#include "util/clock.h"

void (*handOffMove)(int seat, int handSlot, int node) = nullptr;

// Four passes in a row: every car is stuck, the match is over.
enum { PASSES_TO_END = 4, FINAL_LAP = 3 };

// Once per turn, in PickCard: mark the playable hand cards, or pass.
void evaluateTurn()
{
    if (match.phase != PickCard || match.turnEvaluated)
        return;
    match.turnEvaluated = 1;

    int any = 0;
    for (int k = 0; k < HAND_SIZE; k++) {
        match.handPlayable[k] = isCardPlayable(match.hand[k]);
        any |= match.handPlayable[k];
    }
    if (any) {
        match.passCount = 0;
        return;
    }

    // A pass posts nothing and stamps nothing; the next seat is evaluated
    // in the next frame.
    match.currentPlayer = (match.currentPlayer + 1) % SEAT_COUNT;
    match.passCount++;
    match.turnEvaluated = 0;
    noteMatchChange();
    if (match.passCount >= PASSES_TO_END)
        setPhase(GameOver);
}

static void postMessage(const char* text)
{
    match.message = text;
    match.messageTime = clockTicks();
}

static void countLap(Player& p)
{
    if (!isLineZone(p.node)) {
        p.lapArmed = 1;
        return;
    }
    if (!p.lapArmed)
        return; // moves within the zone count nothing
    p.lapArmed = 0;
    p.lap++;
    if (const char* text = lapMessage(p.lap))
        postMessage(text);
    if (p.lap == FINAL_LAP && match.winner == 0)
        match.winner = match.currentPlayer + 1;
}

const char* lapMessage(int lap)
{
    switch (lap) {
    case 0: return "Go!";
    case 1: return "Laps 1/3";
    case 2: return "Laps 2/3";
    case FINAL_LAP: return "Finished!";
    default: return nullptr;
    }
}

// Moves the current car with the selected card: uses the card up, counts
// laps, then fuel (so "Fill'er up!" wins over a lap message), and gives the
// turn to the next seat.
MoveMade playMove(int player, int node)
{
    MoveMade made = noMove();
    made.seat = match.currentPlayer;
    made.from = players[player].node;
    made.to = node;

    players[player].node = node;
    setPhase(PickCard);

    Player& p = players[match.currentPlayer];
    int slot = match.selectedHandSlot;
    made.handSlot = -1;
    if (slot >= 0 && slot < HAND_SIZE && match.hand[slot] != -1) {
        made.handSlot = slot;
        made.value = p.deck[match.hand[slot]];
        p.deck[match.hand[slot]] = 0;
    }
    match.selectedHandSlot = -1;

    countLap(p);

    if (isRefuellingNode(p.node) && !p.refuelled) {
        p.refuelled = 1;
        postMessage("Fill'er up!");
    }

    made.lap = p.lap;
    made.refuelled = p.refuelled;
    match.turnEvaluated = 0;
    match.currentPlayer = (match.currentPlayer + 1) % SEAT_COUNT;
    noteMatchChange();
    return made;
}

static int isListedDestination(int node)
{
    for (int k = 0; k < match.destinationCount; k++)
        if (match.destinations[k] == node)
            return 1;
    return 0;
}

int playHighlighted()
{
    if (match.phase == PickCard) {
        if (!match.turnEvaluated || match.selectedHandSlot == -1)
            return 0;
        setPhase(PickDestination);
        return 1;
    }
    if (match.phase != PickDestination || match.cursorNode == -1 || !isListedDestination(match.cursorNode))
        return 0;
    if (handOffMove)
        handOffMove(match.currentPlayer, match.selectedHandSlot, match.cursorNode);
    else
        playMove(match.currentPlayer, match.cursorNode);
    return 1;
}
