#pragma once
#include "game/input_state.h"
#include "game/match_state.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// A known position: the three cars on the given nodes (-1: off the board),
// every deck all 1s, lap 0 and armed, not refuelled, computer seats, seat 0
// to move in an unevaluated PickCard at time 0, deckRng freshly seeded.
// A test may change the position further before the first rule steps run;
// after that, a change made behind the rules' back needs noteMatchChange().
inline void resetMatch(int node0 = -1, int node1 = -1, int node2 = -1)
{
    const int nodes[SEAT_COUNT] = { node0, node1, node2 };
    for (int k = 0; k < SEAT_COUNT; k++) {
        Player& p = players[k];
        p = Player();
        p.node = nodes[k];
        for (int& card : p.deck)
            card = 1;
        p.lap = 0;
        p.lapArmed = 1;
        p.isComputer = 1;
    }
    match = MatchState();
    match.phase = PickCard;
    match.selectedHandSlot = -1;
    match.cursorNode = -1;
    for (int& d : match.destinations)
        d = -1;
    input = InputState();
    useManualClock(0);
    deckRng.seed(5489);
    noteMatchChange(); // nothing the rule steps kept from an earlier position holds
}

// Deck entries 0, 1, 2, ... of a seat; the rest keep their values.
inline void setDeckFront(int seat, std::initializer_list<int> values)
{
    int i = 0;
    for (int v : values)
        players[seat].deck[i++] = v;
}

struct RulesTest : ::testing::Test {
    void SetUp() override { resetMatch(); }
};

// The destination list as a vector, for readable comparisons.
inline std::vector<int> listedDestinations()
{
    return std::vector<int>(match.destinations, match.destinations + match.destinationCount);
}
