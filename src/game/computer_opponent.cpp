#include "game/computer_opponent.h"

#include "game/board.h"
#include "game/match_state.h"
#include "game/move_search.h"
#include "game/strong_computer.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

// Favoured nodes: the first fork and the starts of the short arcs, the
// node where the first fork's arcs meet, the track beside the pit fork...
static constexpr int isStrongFavourite(int node)
{
    return node == 16 || node == 17 || node == 23 || node == 58 || node == 86;
}

// ...and the inner nodes of the two short arcs.
static constexpr int isMildFavourite(int node)
{
    return (node >= 18 && node <= 22) || (node >= 59 && node <= 66);
}

// What landing on `node` adds to a move's weight, whatever the card.
static constexpr int landingBonus(int node, int refuelled)
{
    if (node >= 90 && node <= 95)
        return refuelled ? -1 : 50;
    if (isStrongFavourite(node))
        return 6;
    if (isMildFavourite(node))
        return 3;
    return 0;
}

// The same for every node, before and after refuelling, as a table: a
// choice looks up a dozen landings spread over the board.
struct LandingBonuses {
    int bonus[2][BOARD_NODE_COUNT]; // [refuelled][node]
};

static constexpr LandingBonuses tabulateLandingBonuses()
{
    LandingBonuses table = {};
    for (int refuelled = 0; refuelled < 2; refuelled++)
        for (int node = 0; node < BOARD_NODE_COUNT; node++)
            table.bonus[refuelled][node] = landingBonus(node, refuelled);
    return table;
}

static constexpr LandingBonuses landingBonuses = tabulateLandingBonuses();

// A move with the card at `deckIndex` onto `node` weighs the deck index + 1
// (not the card's value) and the landing's bonus.
static int moveWeight(int deckIndex, int node, int refuelled)
{
    return deckIndex + 1 + landingBonuses.bonus[refuelled != 0][node];
}

int candidateWeight(int slot, int node)
{
    return moveWeight(match.hand[slot], node, players[match.currentPlayer].refuelled);
}

int buildMoveCandidates(MoveCandidate* out)
{
    const Player& p = players[match.currentPlayer];
    int count = 0;
    for (int s = 0; s < HAND_SIZE; s++) {
        const int deckIndex = match.hand[s];
        if (!match.handPlayable[s] || deckIndex == -1)
            continue;
        findDestinations(p.deck[deckIndex], p.node);
        // The list is filled from slot 0: its first destinationCount slots
        // are the ones that hold a node.
        const int listed = match.destinationCount;
        for (int k = 0; k < listed && count < MAX_MOVE_CANDIDATES; k++) {
            const int d = match.destinations[k];
            out[count].handSlot = s;
            out[count].node = d;
            out[count].weight = moveWeight(deckIndex, d, p.refuelled);
            count++;
        }
    }
    return count;
}

int chooseCandidate(const MoveCandidate* candidates, int count, int draw)
{
    int total = 0;
    for (int k = 0; k < count; k++)
        total += candidates[k].weight;
    // Every move weighs 0 (a refuelled car whose only moves are pit nodes
    // with its deck entry 0): still one of them, by the same draw.
    if (total <= 0)
        return draw % count;

    int r = draw % total;
    int k = 0;
    while (k < count - 1 && r >= candidates[k].weight) {
        r -= candidates[k].weight;
        k++;
    }
    return k;
}

// Only on a hand that evaluateTurn has found playable this turn.
static int computerIsToMove()
{
    return players[match.currentPlayer].isComputer && match.passCount == 0;
}

// A strong seat's thinking in one frame: on to its share of the play-outs
// by `elapsed` (elapsed / 200 of them during the wait, all after it), at
// most `budget` more. Returns the play-outs the decision still needs.
static int thinkStrongShare(const StrongView& view, int elapsed, int budget)
{
    int share = 0;
    if (elapsed > COMPUTER_CHOICE_DELAY)
        share = STRONG_PLAYOUTS;
    else if (elapsed > 0)
        share = STRONG_PLAYOUTS * elapsed / COMPUTER_CHOICE_DELAY;
    const int done = strongPlayoutsDone(view);
    const int most = budget < STRONG_PLAYOUTS - done ? done + budget : STRONG_PLAYOUTS;
    return thinkStrong(view, share < most ? share : most);
}

MoveMade runComputerTurn(int now, int thinkingBudget)
{
    if (!computerIsToMove())
        return noMove();
    int elapsed = ticksSince(now, match.phaseStartTime);
    const int strong = players[match.currentPlayer].computerKind == ComputerStrong;
    const int choosing = match.selectedHandSlot == -1 && match.phase == PickCard;

    // The strong computer thinks while it waits, and after it while it
    // must: a share of the play-outs in each frame, so that no frame does
    // them all. It chooses once they are all done.
    if (strong && choosing) {
        const StrongView view = viewOfLiveMatch();
        const int left = thinkStrongShare(view, elapsed, thinkingBudget);
        if (elapsed > COMPUTER_CHOICE_DELAY && left == 0) {
            const StrongMove chosen = decideStrong(view);
            if (chosen.handSlot == -1)
                return noMove();
            match.selectedHandSlot = chosen.handSlot;
            match.phase = PickDestination; // shown, but not restamped
            match.cursorNode = chosen.node;
        }
    } else if (elapsed > COMPUTER_CHOICE_DELAY && choosing) {
        MoveCandidate candidates[MAX_MOVE_CANDIDATES];
        int count = buildMoveCandidates(candidates);
        if (count == 0)
            return noMove();
        int draw = deckRng.nextU31(); // exactly one draw per choice
        const MoveCandidate& chosen = candidates[chooseCandidate(candidates, count, draw)];
        match.selectedHandSlot = chosen.handSlot;
        match.phase = PickDestination; // shown, but not restamped
        match.cursorNode = chosen.node;
    }

    if (elapsed > COMPUTER_MOVE_DELAY && match.phase == PickDestination)
        return playMove(match.currentPlayer, match.cursorNode);
    return noMove();
}

int computerStepDueAfter(int& dueAfter)
{
    if (match.phase == PickCard && !match.turnEvaluated)
        return 0;
    if (!computerIsToMove())
        return 0;
    if (match.phase == PickCard && match.selectedHandSlot == -1) {
        dueAfter = ticksAfter(match.phaseStartTime, COMPUTER_CHOICE_DELAY);
        return 1;
    }
    if (match.phase == PickDestination) {
        dueAfter = ticksAfter(match.phaseStartTime, COMPUTER_MOVE_DELAY);
        return 1;
    }
    return 0;
}
