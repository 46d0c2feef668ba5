/*
 * Copies a room server's state into the local players and match records so the ordinary match
 * screen can show it. mirrorRoomState checks that the state fits. takeTurn then rewrites every
 * seat and the turn fields whenever the match or turn number differs from seenMatch and seenTurn.
 * forgetMirroredState resets both to -1, so the next state is always taken. mirrorDestinations
 * fills the chosen slot's destinations from the state's move list on its own, once per frame.
 */
#include "screens/online_mirror.h"

#include "game/board.h"
#include "game/hand.h"
#include "game/match_state.h"
#include "game/turn.h"
#include "util/clock.h"

static int seenMatch = -1, seenTurn = -1;

void forgetMirroredState()
{
    seenMatch = -1;
    seenTurn = -1;
}

static int fits(const RoomState& state)
{
    // These bounds matter because current, winner - 1 and the car list all index per-seat arrays
    // later on.
    if (state.cars.size() != SEAT_COUNT || state.current < 0 || state.current >= SEAT_COUNT)
        return 0;
    return state.winner >= 0 && state.winner <= SEAT_COUNT;
}

static int listed(const RoomState& state, int slot)
{
    for (const MoveOption& m : state.moves)
        if (m.card == slot)
            return 1;
    return 0;
}

// The column: the hand's cards first (the seat to move's only), then the
// rest of the unplayed cards of the usable range, whose values nobody here
// may see: they are drawn as backs.
static void placeCards(Player& p, const CarView& car, const std::vector<int>* hand)
{
    for (int& card : p.deck)
        card = 0;
    int at = 0;
    if (hand != nullptr)
        for (int value : *hand)
            if (value >= 1 && value <= 6 && at < HAND_SIZE)
                p.deck[at++] = value;
    const int end = usableDeckEnd(p);
    // Filler 1s run up to car.cards cards but never past usableDeckEnd. Example: 3 hand cards,
    // car.cards 7 and end 10 put 1 into slots 3..6.
    while (at < car.cards && at <= end)
        p.deck[at++] = 1;
}

static void placeCar(Player& p, int node)
{
    const BoardNode& n = boardNodes[node];
    p.x = static_cast<float>(n.x);
    p.y = static_cast<float>(n.y);
    p.heading = static_cast<float>(n.heading);
}

static void takeTurn(const RoomState& state)
{
    const int newMatch = state.match != seenMatch;
    const char* message = nullptr;
    for (int k = 0; k < SEAT_COUNT; k++) {
        Player& p = players[k];
        const CarView& car = state.cars[k];
        // The message is chosen only for the seat that made the last, non-pass move, and never on
        // a new match. It compares against p's old lap and fuel, so it must run before the
        // assignments below overwrite them.
        if (!newMatch && state.last.seat == k && !state.last.pass) {
            if (car.lap > p.lap && lapMessage(car.lap))
                message = lapMessage(car.lap);
            if (car.refuelled && !p.refuelled)
                message = "Fill'er up!";
        }
        p.colour = seatColours[k];
        p.node = car.node;
        p.lap = car.lap;
        p.refuelled = car.refuelled;
        p.lapArmed = 0;
        // Only at a match's first state is the car set straight onto its node. Otherwise its
        // position is kept, and it moves toward the new node.
        if (newMatch)
            placeCar(p, car.node);
        placeCards(p, car, k == state.current ? &state.hand : nullptr);
    }

    match.currentPlayer = state.current;
    match.winner = state.winner;
    match.selectedHandSlot = -1;
    match.cursorNode = -1;
    match.destinationCount = 0;
    for (int& node : match.destinations)
        node = -1;
    for (int k = 0; k < HAND_SIZE; k++) {
        // A slot is in the hand when its deck entry is non-zero, and playable when any listed move
        // uses that slot.
        match.hand[k] = players[state.current].deck[k] != 0 ? k : -1;
        match.handPlayable[k] = listed(state, k);
    }
    match.turnEvaluated = 1;
    match.passCount = 0;
    if (newMatch)
        match.message = nullptr;
    if (message) {
        match.message = message;
        match.messageTime = clockTicks();
    }
    setPhase(state.phase == "over" ? GameOver : PickCard);
    noteMatchChange();
    seenMatch = state.match;
    seenTurn = state.turn;
}

int mirrorRoomState(const RoomState& state, int mySeat, int mayChoose)
{
    if (state.phase == "lobby")
        return 1;
    if (!fits(state))
        return 0;
    // Off the match screen meanwhile (a screen of the room's own), the
    // turn seen last is taken again whole.
    const int shown = match.phase != Menu;
    if (state.match != seenMatch || state.turn != seenTurn || !shown)
        takeTurn(state);
    const int over = match.phase == GameOver;
    for (int k = 0; k < SEAT_COUNT; k++)
        players[k].isComputer = over ? state.seats[k].computer : !(k == mySeat && k == state.current && mayChoose);
    return 1;
}

void mirrorDestinations(const RoomState& state, int slot)
{
    match.destinationCount = 0;
    for (int& node : match.destinations)
        node = -1;
    for (const MoveOption& m : state.moves)
        if (m.card == slot && match.destinationCount < DESTINATION_SLOTS)
            match.destinations[match.destinationCount++] = m.node;
}
