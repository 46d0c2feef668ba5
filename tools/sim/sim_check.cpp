/*
 * Replays each match's deals, passes and moves against a separate copy of the rules and keeps the
 * first disagreement as one line in SimCheck::broken. startCheckedMatch, or resumeCheckedMatch for
 * a loaded run, sets up a shadow car for each seat. checkFrame then takes each frame's events and
 * compares the shadow positions, pass count and winner with the live match. After a fault is
 * recorded, checkFrame does nothing more, so the message names the first fault.
 */
#include "sim_check.h"

#include "game/board.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// The rules' tables, written out here again on purpose: the check must not
// share a fault with the code it checks.
static bool inLineZone(int node) { return (node >= 3 && node <= 16) || (node >= 93 && node <= 95); }
// Landing on any of these sets the fill-up flag, which lets the whole deck feed the hand instead
// of only its first DECK_BEFORE_FILL_UP entries.
static bool refuelsHere(int node) { return node >= 90 && node <= 95; }
static const int DECK_BEFORE_FILL_UP = 23;

// Formats the fault with its time, with the frame taken as now / 10 (1234 ms gives frame 123), and
// replaces any earlier message; the text is cut at 255 characters.
__attribute__((format(printf, 3, 4))) static void report(SimCheck& check, int now, const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    char where[64];
    std::snprintf(where, sizeof where, "frame %d (%d ms): ", now / 10, now);
    check.broken = std::string(where) + line;
}

void startCheckedMatch(SimCheck& check)
{
    // Each car starts on the node numbered like its seat, with lap -1, so the first armed landing
    // in the line zone makes lap 0.
    check = SimCheck{};
    check.seatToPlay = match.currentPlayer;
    for (int seat = 0; seat < SEAT_COUNT; seat++) {
        CheckedCar& car = check.cars[seat];
        car.node = seat;
        car.lap = -1;
        car.lapArmed = 1;
        std::memcpy(car.deck, players[seat].deck, sizeof car.deck);
        int count[7] = {};
        for (int v : car.deck)
            count[v >= 0 && v <= 6 ? v : 0]++;
        // A fresh deck must hold six each of 1 to 5 and five 6s; values outside 0..6 were counted
        // as 0, so they show here as a shortfall, and a later report overwrites an earlier one.
        for (int v = 1; v <= 6; v++)
            if (count[v] != (v == 6 ? 5 : 6))
                report(check, 0, "seat %d was dealt %d cards of value %d", seat, count[v], v);
    }
}

void resumeCheckedMatch(SimCheck& check)
{
    // The shadow state is copied from the loaded live match rather than rebuilt, so checking goes
    // on from whatever the record held, and the deal counts are not checked again.
    check = SimCheck{};
    check.seatToPlay = match.currentPlayer;
    check.passesInARow = match.passCount;
    check.winner = match.winner;
    for (int seat = 0; seat < SEAT_COUNT; seat++) {
        CheckedCar& car = check.cars[seat];
        const Player& p = players[seat];
        car.node = p.node;
        car.lap = p.lap;
        car.lapArmed = p.lapArmed;
        car.refuelled = p.refuelled;
        std::memcpy(car.deck, p.deck, sizeof car.deck);
    }
}

// Deck indices of the seat's hand, -1 where the usable deck runs out.
static void handOf(const CheckedCar& car, int hand[HAND_SIZE])
{
    // The hand is the first HAND_SIZE non-zero entries among the usable ones, and played entries
    // are zeroed by checkMove, so later cards move up; before fill-up, entries 23 onward never
    // reach the hand.
    const int usable = car.refuelled ? DECK_SIZE : DECK_BEFORE_FILL_UP;
    int filled = 0;
    for (int i = 0; i < HAND_SIZE; i++)
        hand[i] = -1;
    for (int i = 0; i < usable && filled < HAND_SIZE; i++)
        if (car.deck[i] != 0)
            hand[filled++] = i;
}

static int raceScore(const SimCheck& check, int seat)
{
    // Each lap is worth 100, less the node's distance: lap 0 at distance 30 scores 70, ahead of
    // lap -1 at distance 10, which scores -10.
    return (check.cars[seat].lap + 1) * 100 - nodeDistance[check.cars[seat].node];
}

static bool leads(const SimCheck& check, int seat)
{
    const int score = raceScore(check, seat);
    // Ties count against the seat: it leads only when its score is strictly above every other
    // seat's.
    for (int other = 0; other < SEAT_COUNT; other++)
        if (other != seat && raceScore(check, other) >= score)
            return false;
    return true;
}

// The nodes that lie exactly `pips` links ahead of `from` along links whose
// every node entered is free of cars, walked one link at a time: the nodes
// the walk can stand on after each link. Returns how many; `here` holds
// them.
static int walk(const SimCheck& check, int from, int pips, int here[BOARD_NODE_COUNT])
{
    int count = 1;
    here[0] = from;
    // Each step keeps only the nodes reached after that many links; a count of 0 ends the walk
    // early, because every way forward was blocked.
    for (int step = 0; step < pips && count > 0; step++) {
        bool taken[BOARD_NODE_COUNT] = {};
        // The moving car's own node is marked as well, so no walk can pass back through its start.
        for (const CheckedCar& car : check.cars)
            taken[car.node] = true; // a car blocks its node, for passing and for landing
        int next[BOARD_NODE_COUNT];
        int nextCount = 0;
        for (int k = 0; k < count; k++)
            for (int link : boardNodes[here[k]].next)
                if (link >= 0 && !taken[link]) {
                    taken[link] = true; // listed once
                    next[nextCount++] = link;
                }
        std::memcpy(here, next, nextCount * sizeof next[0]);
        count = nextCount;
    }
    // A walk of zero or fewer pips reaches nothing, not even the starting node.
    return pips > 0 ? count : 0;
}

static bool reachable(const SimCheck& check, int from, int pips, int to)
{
    int here[BOARD_NODE_COUNT];
    const int count = walk(check, from, pips, here);
    for (int k = 0; k < count; k++)
        if (here[k] == to)
            return true;
    return false;
}

static bool anyDestination(const SimCheck& check, int from, int pips)
{
    int here[BOARD_NODE_COUNT];
    return walk(check, from, pips, here) > 0;
}

static void checkPass(SimCheck& check, int now, int seat)
{
    // A report ends the check of the pass, so the turn and the pass count stay as they were.
    if (seat != check.seatToPlay)
        return report(check, now, "seat %d passed out of turn (seat %d to play)", seat, check.seatToPlay);
    const CheckedCar& car = check.cars[seat];
    int hand[HAND_SIZE];
    handOf(car, hand);
    for (int slot = 0; slot < HAND_SIZE; slot++) {
        if (hand[slot] == -1)
            continue;
        const int value = car.deck[hand[slot]];
        // A 6 held by the race leader cannot be played, so holding it does not make the pass
        // wrong.
        if (value == 6 && leads(check, seat))
            continue;
        if (anyDestination(check, car.node, value))
            return report(check, now, "seat %d on %d passed holding a playable %d", seat, car.node, value);
    }
    check.passesInARow++;
    check.seatToPlay = (seat + 1) % SEAT_COUNT;
}

static void checkMove(SimCheck& check, int now, const MoveMade& move)
{
    const int seat = move.seat;
    if (seat < 0 || seat >= SEAT_COUNT || seat != check.seatToPlay)
        return report(check, now, "seat %d moved out of turn (seat %d to play)", seat, check.seatToPlay);
    CheckedCar& car = check.cars[seat];
    if (move.from != car.node)
        return report(check, now, "seat %d moved from %d but stands on %d", seat, move.from, car.node);

    int hand[HAND_SIZE];
    handOf(car, hand);
    // The slot must lie within the hand and be filled; when fewer usable non-zero entries remain
    // than HAND_SIZE, the last slots are -1.
    if (move.handSlot < 0 || move.handSlot >= HAND_SIZE || hand[move.handSlot] == -1)
        return report(check, now, "seat %d played hand slot %d, which its usable deck (%d entries) does not fill",
                      seat, move.handSlot, car.refuelled ? DECK_SIZE : DECK_BEFORE_FILL_UP);
    const int index = hand[move.handSlot];
    if (car.deck[index] != move.value)
        return report(check, now, "seat %d played a %d from hand slot %d, which holds a %d (deck entry %d)", seat,
                      move.value, move.handSlot, car.deck[index], index);
    if (move.value == 6 && leads(check, seat))
        return report(check, now, "seat %d played a 6 while it leads the race", seat);
    if (!reachable(check, move.from, move.value, move.to))
        return report(check, now, "seat %d cannot reach %d from %d with a %d along free links", seat, move.to,
                      move.from, move.value);

    // The shadow car moves first, and its lap, flag and winner are worked out from the landing;
    // only then are the move's own claims compared with them.
    car.deck[index] = 0;
    car.node = move.to;
    // A landing outside the line zone arms the lap, and the next landing inside it counts one lap
    // and disarms, so further landings within the zone add nothing.
    if (!inLineZone(move.to))
        car.lapArmed = 1;
    else if (car.lapArmed) {
        car.lapArmed = 0;
        car.lap++;
    }
    if (refuelsHere(move.to))
        car.refuelled = 1;
    // The first seat to reach lap 3 wins, stored as seat + 1 so that 0 means no winner yet; a
    // later finisher does not replace it.
    if (car.lap == 3 && check.winner == 0)
        check.winner = seat + 1;
    check.passesInARow = 0;
    check.seatToPlay = (seat + 1) % SEAT_COUNT;

    if (move.lap != car.lap)
        return report(check, now, "seat %d landed on %d with lap %d; the landing gives lap %d", seat, move.to,
                      move.lap, car.lap);
    if (move.refuelled != car.refuelled)
        return report(check, now, "seat %d landed on %d with fill-up flag %d; the landing gives %d", seat, move.to,
                      move.refuelled, car.refuelled);
    const Player& p = players[seat];
    if (std::memcmp(p.deck, car.deck, sizeof car.deck) != 0 || p.lap != car.lap || p.refuelled != car.refuelled)
        return report(check, now, "after its move seat %d's deck, lap or fill-up flag is not what the move gives",
                      seat);
}

void checkFrame(SimCheck& check, int now, const FrameEvents& events)
{
    if (!check.broken.empty())
        return;
    if (check.ended)
        return report(check, now, "a frame ran after the match ended");
    // A pass is checked before a move in the same frame, because the turn the pass hands on is the
    // one the move must match.
    if (events.passedSeat != -1)
        checkPass(check, now, events.passedSeat);
    if (check.broken.empty() && events.move.seat != -1)
        checkMove(check, now, events.move);
    if (!check.broken.empty())
        return;

    // Every seat, not just the one that moved, must stand where the recorded moves put it.
    for (int seat = 0; seat < SEAT_COUNT; seat++)
        if (players[seat].node != check.cars[seat].node)
            return report(check, now, "seat %d stands on %d, where no recorded move took it (it was on %d)", seat,
                          players[seat].node, check.cars[seat].node);
    // The match must end exactly on the fourth pass in a row, that is, more than three passes
    // without a move, and never earlier.
    const bool fourPasses = check.passesInARow > 3;
    if (events.matchEnded != fourPasses)
        return report(check, now, events.matchEnded ? "the match ended after %d passes in a row"
                                                    : "%d passes in a row did not end the match",
                      check.passesInARow);
    if (events.matchEnded) {
        check.ended = 1;
        if (match.winner != check.winner)
            return report(check, now, "the match names winner %d; the first to finish was %d", match.winner,
                          check.winner);
    }
}
