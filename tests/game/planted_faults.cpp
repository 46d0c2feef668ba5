// Faults planted in the rules, to show that vantrel-sim --check catches
// them. This file is linked into vantrel-sim-planted with the linker's
// --wrap: a call of a wrapped function from another file of the rules goes
// to __wrap_f here, which can still reach the real one as __real_f, and the
// rules' own code stays as it is. VANTREL_PLANTED_FAULT names the fault;
// without it every wrapper passes straight through.
//
//   through-a-car    the computer's move search walks through cars (it only
//                    refuses to land on one)
//   leader-six       the car in the lead may play a 6
//   beyond-the-deck  the hand takes deck entries 23..34 before the fill-up
//   wrong-fill-up    landing on the pit entry (89) fills the tank
#include "game/board.h"
#include "game/match_state.h"
#include "game/turn.h"

#include <cstdlib>
#include <cstring>

// The wrapped functions under their linker names (findDestinations(int,
// int) is _Z16findDestinationsii, and so on).
extern "C" {
void __real__Z16findDestinationsii(int steps, int fromNode);
void __real__Z11refreshHandv();
int __real__Z14isCardPlayablei(int deckIndex);
MoveMade __real__Z8playMoveii(int player, int node);
void __wrap__Z16findDestinationsii(int steps, int fromNode);
void __wrap__Z11refreshHandv();
int __wrap__Z14isCardPlayablei(int deckIndex);
MoveMade __wrap__Z8playMoveii(int player, int node);
}

static bool planted(const char* fault)
{
    const char* name = std::getenv("VANTREL_PLANTED_FAULT");
    return name != nullptr && std::strcmp(name, fault) == 0;
}

static bool carOn(int node)
{
    for (const Player& p : players)
        if (p.node == node)
            return true;
    return false;
}

static void walkThroughCars(int node, int stepsLeft)
{
    if (node < 0)
        return;
    if (stepsLeft > 0) {
        for (int next : boardNodes[node].next)
            walkThroughCars(next, stepsLeft - 1);
        return;
    }
    if (carOn(node))
        return;
    for (int k = 0; k < match.destinationCount; k++)
        if (match.destinations[k] == node)
            return;
    if (match.destinationCount < DESTINATION_SLOTS)
        match.destinations[match.destinationCount++] = node;
}

void __wrap__Z16findDestinationsii(int steps, int fromNode)
{
    if (!planted("through-a-car"))
        return __real__Z16findDestinationsii(steps, fromNode);
    for (int& d : match.destinations)
        d = -1;
    match.destinationCount = 0;
    if (fromNode >= 0)
        for (int next : boardNodes[fromNode].next)
            walkThroughCars(next, steps - 1);
}

void __wrap__Z11refreshHandv()
{
    if (!planted("beyond-the-deck"))
        return __real__Z11refreshHandv();
    Player& p = players[match.currentPlayer];
    const int refuelled = p.refuelled;
    p.refuelled = 1;
    __real__Z11refreshHandv();
    p.refuelled = refuelled;
}

int __wrap__Z14isCardPlayablei(int deckIndex)
{
    if (!planted("leader-six"))
        return __real__Z14isCardPlayablei(deckIndex);
    // Everybody else a lap ahead for the question: nobody would lead.
    int laps[SEAT_COUNT];
    for (int k = 0; k < SEAT_COUNT; k++) {
        laps[k] = players[k].lap;
        if (k != match.currentPlayer)
            players[k].lap = 3;
    }
    const int playable = __real__Z14isCardPlayablei(deckIndex);
    for (int k = 0; k < SEAT_COUNT; k++)
        players[k].lap = laps[k];
    return playable;
}

MoveMade __wrap__Z8playMoveii(int player, int node)
{
    MoveMade move = __real__Z8playMoveii(player, node);
    if (planted("wrong-fill-up") && node == 89)
        players[player].refuelled = move.refuelled = 1;
    return move;
}
