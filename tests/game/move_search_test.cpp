#include "game/board.h"
#include "game/move_search.h"
#include "rules_fixture.h"

#include <algorithm>
#include <random>

TEST_F(RulesTest, CarsBlockLandingAndPassingThrough)
{
    // Single file in the pit lane: cars on 91 and 92 leave 89 only a 1.
    resetMatch(89, 91, 92);
    setDeckFront(0, { 1, 2, 3 });
    findDestinations(1, 89);
    EXPECT_EQ(listedDestinations(), std::vector<int>({ 90 }));
    for (int steps = 2; steps <= 6; steps++) {
        findDestinations(steps, 89);
        EXPECT_EQ(match.destinations[0], -1) << steps;
    }
    EXPECT_EQ(isCardPlayable(0), 1);
    EXPECT_EQ(isCardPlayable(1), 0);
    EXPECT_EQ(isCardPlayable(2), 0);

    // A car on 17 closes the short arc: nothing on it or beyond is reached.
    resetMatch(16, 17, -1);
    findDestinations(2, 16);
    EXPECT_EQ(listedDestinations(), std::vector<int>({ 25 }));
    // A car on 4 leaves the routes through 3 and 5 open.
    resetMatch(0, 4, -1);
    findDestinations(2, 0);
    EXPECT_EQ(listedDestinations(), std::vector<int>({ 6, 7, 8 }));
}

struct LeadCase {
    int node[3], lap[3];
    int score0;
    int leads[3];
};

TEST_F(RulesTest, RaceScoreAndTheLead)
{
    const LeadCase cases[] = {
        // the start grid: everybody -1, nobody leads
        { { 0, 1, 2 }, { -1, -1, -1 }, -1, { 0, 0, 0 } },
        // on the line row beats a few nodes past it in the same lap
        { { 3, 9, 40 }, { 1, 1, 1 }, 200, { 1, 0, 0 } },
        // a tie at the top leads nobody, the third is not ahead either
        { { 38, 39, 20 }, { 0, 0, 0 }, 79, { 0, 0, 0 } },
        // a lap more outweighs the board position
        { { 86, 6, 9 }, { 0, 1, 1 }, 97, { 0, 0, 1 } },
    };
    for (const LeadCase& c : cases) {
        resetMatch(c.node[0], c.node[1], c.node[2]);
        for (int k = 0; k < 3; k++)
            players[k].lap = c.lap[k];
        EXPECT_EQ(raceScore(0), c.score0);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(isInLead(k), c.leads[k]) << "seat " << k << " on " << c.node[k];
    }
}

// A car off the board (-1: a test may leave one there) is in no race: it
// trails every car on the board, so it never leads nor keeps another from
// leading, and its own cards, a 6 included, take it nowhere.
TEST_F(RulesTest, ACarOffTheBoardTrailsAndDoesNotMove)
{
    const struct {
        int node[3];
        int leads[3];
    } cases[] = {
        { { -1, -1, -1 }, { 0, 0, 0 } },
        { { 40, -1, -1 }, { 1, 0, 0 } },
        { { -1, 20, -1 }, { 0, 1, 0 } },
        { { -1, 40, 20 }, { 0, 1, 0 } },
    };
    for (const auto& c : cases) {
        resetMatch(c.node[0], c.node[1], c.node[2]);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(isInLead(k), c.leads[k]) << "seat " << k << " of " << c.node[0] << ", " << c.node[1] << ", "
                                               << c.node[2];
    }

    for (int others : { -1, 20 }) {
        resetMatch(-1, others, others == -1 ? -1 : 21);
        setDeckFront(0, { 6, 2, 5 });
        for (int slot = 0; slot < 3; slot++) {
            EXPECT_EQ(isCardPlayable(slot), 0) << "slot " << slot << ", others on " << others;
            EXPECT_EQ(match.destinations[0], -1);
        }
    }
}

TEST_F(RulesTest, LeaderMayNotPlayASix)
{
    resetMatch(40, 20, 21);
    players[0].lap = 1; // a lap ahead of both others
    setDeckFront(0, { 6, 2, 6 });
    findDestinations(6, 40);
    ASSERT_NE(match.destinations[0], -1); // the 6 has somewhere to go
    EXPECT_EQ(isCardPlayable(0), 0);
    EXPECT_EQ(isCardPlayable(1), 1);
    EXPECT_EQ(match.destinations[0], -1); // the list is left empty
    EXPECT_EQ(match.destinationCount, 0);
    EXPECT_EQ(isCardPlayable(-1), 0);

    // Once another car has caught up the same 6 may be played.
    players[1].lap = 1;
    players[1].node = 41;
    EXPECT_EQ(isCardPlayable(0), 1);
    EXPECT_EQ(match.destinations[0], -1);
}

// Playability takes a shortcut (it stops at the first free landing node):
// it must agree with the full search for every node, card and many cars.
TEST_F(RulesTest, PlayableExactlyWhenTheSearchFindsSomething)
{
    std::mt19937 placements(2024);
    for (int round = 0; round < 60; round++) {
        int other1 = static_cast<int>(placements() % 96);
        int other2 = static_cast<int>(placements() % 96);
        for (int from = 0; from < 96; from++) {
            if (from == other1 || from == other2)
                continue;
            resetMatch(from, other1, other2);
            players[0].lap = static_cast<int>(placements() % 2);
            for (int value = 1; value <= 6; value++) {
                players[0].deck[0] = value;
                findDestinations(value, from);
                int expected = match.destinations[0] != -1 && !(value == 6 && isInLead(0));
                ASSERT_EQ(isCardPlayable(0), expected) << "from " << from << " value " << value << " cars on "
                                                       << other1 << ", " << other2;
                ASSERT_EQ(match.destinationCount, 0);
                ASSERT_EQ(match.destinations[0], -1);
            }
        }
    }
}

// The walk exactly as the rules state it: every path, no shortcuts, a
// node listed at its first discovery. The search must list the same nodes
// in the same order for every start node, card value and placement of the
// two other cars.
static void literalWalk(int node, int stepsLeft, std::vector<int>& found)
{
    if (node == -1 || stepsLeft < 0)
        return;
    for (const Player& p : players)
        if (p.node == node)
            return;
    if (stepsLeft == 0) {
        if (std::find(found.begin(), found.end(), node) == found.end())
            found.push_back(node);
        return;
    }
    for (int s : boardNodes[node].next)
        literalWalk(s, stepsLeft - 1, found);
}

TEST_F(RulesTest, SearchListsWhatEveryPathReaches)
{
    std::mt19937 placements(77);
    for (int round = 0; round < 40; round++) {
        // Round 0 has the board to itself; later rounds put two cars on it.
        int other1 = round == 0 ? -1 : static_cast<int>(placements() % 96);
        int other2 = round == 0 ? -1 : static_cast<int>(placements() % 96);
        for (int from = 0; from < 96; from++) {
            if (from == other1 || from == other2)
                continue;
            resetMatch(from, other1, other2);
            for (int steps = 0; steps <= 6; steps++) {
                std::vector<int> expected;
                for (int s : boardNodes[from].next)
                    literalWalk(s, steps - 1, expected);
                findDestinations(steps, from);
                ASSERT_EQ(listedDestinations(), expected)
                    << "from " << from << " steps " << steps << " cars on " << other1 << ", " << other2;
                for (int k = match.destinationCount; k < 5; k++)
                    ASSERT_EQ(match.destinations[k], -1);
            }
        }
    }
}

// The search keeps answers: for the cars where they stand now, and for every
// position met with cars within reach. Cars set down straight in the state
// between two searches from the same start, and positions that come back
// after hundreds of others, must be answered as a fresh walk finds them.
TEST_F(RulesTest, KeptAnswersAreThoseOfThePositionAsItIsNow)
{
    std::mt19937 placements(99);
    // A node one to six links ahead of `from`, where a car changes the answer.
    auto nodeAhead = [&](int from) {
        int node = from;
        for (int k = 1 + static_cast<int>(placements() % 6); k > 0; k--) {
            int links = 0;
            while (links < 3 && boardNodes[node].next[links] != -1)
                links++;
            node = boardNodes[node].next[placements() % links];
        }
        return node;
    };
    struct Position {
        int from, other1, other2;
    };
    std::vector<Position> positions;
    while (positions.size() < 400) {
        const int from = static_cast<int>(placements() % 96);
        const int other1 = nodeAhead(from);
        const int other2 = placements() % 3 == 0 ? -1 : nodeAhead(from);
        if (other1 != from && other2 != from && other1 != other2)
            positions.push_back({ from, other1, other2 });
    }

    resetMatch();
    for (int pass = 0; pass < 2; pass++) {
        for (std::size_t k = 0; k < positions.size(); k++) {
            const Position& p = positions[pass == 0 ? k : positions.size() - 1 - k];
            players[0].node = p.from;
            players[2].node = p.other2;
            for (int other1 : { p.other1, -1 }) { // then the car lifted off
                players[1].node = other1;
                for (int steps = 1; steps <= 6; steps++) {
                    std::vector<int> expected;
                    for (int s : boardNodes[p.from].next)
                        literalWalk(s, steps - 1, expected);
                    findDestinations(steps, p.from);
                    ASSERT_EQ(listedDestinations(), expected) << "pass " << pass << " from " << p.from << " steps "
                                                              << steps << " cars on " << other1 << ", " << p.other2;
                }
            }
        }
    }
}
