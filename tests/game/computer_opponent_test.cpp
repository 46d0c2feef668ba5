#include "game/computer_opponent.h"
#include "game/hand.h"
#include "game/turn.h"
#include "rules_fixture.h"
#include "util/clock.h"

static bool operator==(const MoveCandidate& a, const MoveCandidate& b)
{
    return a.handSlot == b.handSlot && a.node == b.node && a.weight == b.weight;
}

static std::ostream& operator<<(std::ostream& out, const MoveCandidate& c)
{
    return out << "(" << c.handSlot << ", " << c.node << ", " << c.weight << ")";
}

static std::vector<MoveCandidate> candidatesNow()
{
    MoveCandidate list[MAX_MOVE_CANDIDATES];
    int count = buildMoveCandidates(list);
    return std::vector<MoveCandidate>(list, list + count);
}

// Seat 0 on 84 with 2, 3, 5 on top of its deck, the others far away.
static void carAtThePitFork(int refuelled)
{
    resetMatch(84, 40, 50);
    players[0].refuelled = refuelled;
    setDeckFront(0, { 2, 3, 5 });
    refreshHand();
    evaluateTurn();
}

TEST_F(RulesTest, CandidatesAtThePitForkBeforeRefuelling)
{
    carAtThePitFork(0);
    const std::vector<MoveCandidate> expected = {
        { 0, 87, 1 }, { 0, 88, 1 }, { 0, 90, 51 }, { 1, 2, 2 },  { 1, 1, 2 },  { 1, 0, 2 },
        { 1, 91, 52 }, { 2, 6, 3 }, { 2, 7, 3 },   { 2, 8, 3 },  { 2, 93, 53 },
    };
    std::vector<MoveCandidate> list = candidatesNow();
    ASSERT_EQ(list, expected);

    // The remainder walks the list: each move owns `weight` remainders.
    const struct {
        int remainder, chosen;
    } cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 52, 2 }, { 53, 3 }, { 54, 3 }, { 55, 4 }, { 172, 10 } };
    for (const auto& c : cases)
        EXPECT_EQ(chooseCandidate(list.data(), 11, c.remainder), c.chosen) << "r " << c.remainder;
    // The draw is taken modulo the total, 173: 2147483647 leaves 47.
    EXPECT_EQ(chooseCandidate(list.data(), 11, 173 + 53), 3);
    EXPECT_EQ(chooseCandidate(list.data(), 11, 2147483647), 2);
}

TEST_F(RulesTest, RefuelledCarsWeighPitNodesOneLess)
{
    carAtThePitFork(1);
    std::vector<MoveCandidate> list = candidatesNow();
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[2], (MoveCandidate{ 0, 90, 0 }));
    EXPECT_EQ(list[6], (MoveCandidate{ 1, 91, 1 }));
    EXPECT_EQ(list[10], (MoveCandidate{ 2, 93, 2 }));

    int total = 0;
    for (const MoveCandidate& c : list)
        total += c.weight;
    for (int r = 0; r < total; r++)
        ASSERT_NE(chooseCandidate(list.data(), 11, r), 2) << "the move of weight 0 chosen by " << r;
}

TEST_F(RulesTest, BonusesOfTheFavouredNodes)
{
    resetMatch(30, 40, 50);
    refreshHand(); // hand 0, 1, 2: base weights 1, 2, 3
    const struct {
        int slot, node, refuelled, weight;
    } cases[] = {
        { 0, 89, 0, 1 },  { 0, 86, 0, 7 },  { 0, 86, 1, 7 },  { 1, 16, 0, 8 },  { 2, 23, 0, 9 },
        { 0, 17, 0, 7 },  { 0, 58, 0, 7 },  { 0, 18, 0, 4 },  { 0, 22, 0, 4 },  { 0, 59, 0, 4 },
        { 0, 66, 0, 4 },  { 0, 67, 0, 1 },  { 0, 24, 0, 1 },  { 0, 95, 0, 51 }, { 2, 95, 1, 2 },
    };
    for (const auto& c : cases) {
        players[0].refuelled = c.refuelled;
        EXPECT_EQ(candidateWeight(c.slot, c.node), c.weight) << "slot " << c.slot << " to " << c.node;
    }
    // The weight grows with the deck index, not the card's value.
    match.hand[0] = 20;
    EXPECT_EQ(candidateWeight(0, 40), 21);
}

TEST_F(RulesTest, ChoiceWithOneOrOnlyWeightlessCandidates)
{
    const MoveCandidate single[] = { { 1, 42, 5 } };
    for (int draw : { 0, 4, 5, 1000, 2147483647 })
        EXPECT_EQ(chooseCandidate(single, 1, draw), 0);

    // Every candidate weighs 0: the draw picks by its remainder of the count.
    const MoveCandidate weightless[] = { { 0, 90, 0 }, { 1, 91, 0 }, { 2, 92, 0 } };
    EXPECT_EQ(chooseCandidate(weightless, 3, 0), 0);
    EXPECT_EQ(chooseCandidate(weightless, 3, 7), 1);
    EXPECT_EQ(chooseCandidate(weightless, 3, 2147483647), 1); // 2147483647 = 3 x 715827882 + 1
}

// A refuelled car on 89 behind a car on 91, a 1 as deck entry 0 and higher
// cards behind it: its only move, to 90, weighs 0 and is still made, with
// exactly one draw.
TEST_F(RulesTest, ComputerMovesWhenEveryCandidateWeighsNothing)
{
    resetMatch(89, 91, 40);
    players[0].refuelled = 1;
    setDeckFront(0, { 1, 2, 3 });
    refreshHand();
    evaluateTurn();
    ASSERT_EQ(candidatesNow(), std::vector<MoveCandidate>({ { 0, 90, 0 } }));

    runComputerTurn(600);
    EXPECT_EQ(players[0].node, 90);
    EXPECT_EQ(players[0].deck[0], 0);
    EXPECT_EQ(match.currentPlayer, 1);
    EXPECT_EQ(deckRng.nextU31(), 290934651); // seed 5489's second nextU31: one was drawn
}

// The computer's turn frame by frame, from a phase stamped at 1000 and at
// times whose delays run across the clock's wraps (past 2^31 ms the int
// turns negative, past 2^32 ms SDL_GetTicks starts again at 0): the choice
// in the first frame past 200 ms, the move in the first past 500 ms.
TEST_F(RulesTest, ComputerWaitsMoreThan200And500Milliseconds)
{
    const int stamps[] = { 1000, 2147483647 - 300, 2147483647 - 100, -400, -150 };
    const struct {
        int after;
        GamePhase phase;
        int moved;
    } frames[] = {
        { 10, PickCard, 0 },        { 200, PickCard, 0 },        { 201, PickDestination, 0 },
        { 300, PickDestination, 0 }, { 500, PickDestination, 0 }, { 501, PickCard, 1 },
    };
    for (int stamp : stamps) {
        resetMatch(0, 1, 2);
        match.phaseStartTime = stamp;
        refreshHand();
        evaluateTurn();

        int chosenNode = -1;
        for (const auto& f : frames) {
            int now = ticksAfter(stamp, f.after);
            setManualClock(now);
            refreshHand();
            refreshDestinations();
            runComputerTurn(now);
            EXPECT_EQ(match.phase, f.phase) << "stamp " << stamp << " + " << f.after;
            EXPECT_EQ(match.currentPlayer, f.moved ? 1 : 0) << "stamp " << stamp << " + " << f.after;
            if (match.phase == PickDestination) {
                EXPECT_EQ(match.phaseStartTime, stamp); // the choice does not restamp
                EXPECT_NE(match.selectedHandSlot, -1);
                if (chosenNode == -1)
                    chosenNode = match.cursorNode;
                EXPECT_EQ(match.cursorNode, chosenNode);
            }
        }
        EXPECT_EQ(players[0].node, chosenNode) << "stamp " << stamp;
        EXPECT_EQ(match.phaseStartTime, ticksAfter(stamp, 501)) << "stamp " << stamp;
    }
}

// After a pass the old stamp stands: the next computer seat may choose and
// move in its first frame. A seat that passes never draws.
TEST_F(RulesTest, PassesNeverDrawAndKeepTheOldStamp)
{
    resetMatch(0, 1, 2);
    for (int i = 0; i <= 22; i++)
        players[0].deck[i] = 0; // seat 0 is out of cards

    setManualClock(600);
    refreshHand();
    evaluateTurn(); // seat 0 passes
    runComputerTurn(600);
    ASSERT_EQ(match.currentPlayer, 1);
    EXPECT_EQ(match.passCount, 1);
    EXPECT_EQ(players[1].node, 1);
    EXPECT_EQ(deckRng.nextU31(), 1749605806); // seed 5489's first nextU31: nothing drawn
    deckRng.seed(5489);

    setManualClock(610);
    refreshHand();
    refreshDestinations();
    evaluateTurn();
    runComputerTurn(610);
    EXPECT_NE(players[1].node, 1); // chose and moved at once
    EXPECT_EQ(match.currentPlayer, 2);
}

TEST_F(RulesTest, ComputerLeavesHumanSeatsAlone)
{
    resetMatch(0, 1, 2);
    players[0].isComputer = 0;
    refreshHand();
    evaluateTurn();
    runComputerTurn(5000);
    EXPECT_EQ(match.phase, PickCard);
    EXPECT_EQ(match.selectedHandSlot, -1);
    EXPECT_EQ(players[0].node, 0);
}

// A whole choice: one draw from deckRng, its remainder of the total 173
// walked along the candidates at the pit fork (each owns `weight`
// remainders: 0 (0, 87), 1 (0, 88), 2..52 (0, 90), 53..54 (1, 2), 55..56
// (1, 1), 57..58 (1, 0), 59..110 (1, 91), 111..113 (2, 6), 114..116 (2, 7),
// 117..119 (2, 8), 120..172 (2, 93)), the chosen card and node shown, no
// move yet. The draws are the first nextU31 of the reference MT19937 for
// each seed; the second follows, as exactly one was taken.
TEST_F(RulesTest, ComputerChoosesByOneDrawModuloTheTotal)
{
    const struct {
        unsigned seed;
        int remainder; // of the first draw, by hand
        int slot, node, secondDraw;
    } cases[] = {
        { 5489u, 1749605806 % 173, 1, 91, 290934651 },       // 62
        { 2024u, 1262751556 % 173, 2, 93, 1625974525 },      // 163
        { 0xC0CAC01Au, 173584163 % 173, 2, 7, 1041700462 },  // 115
        { 1u, 895547922 % 173, 1, 91, 2141438069 },          // 101
    };
    for (const auto& c : cases) {
        carAtThePitFork(0);
        deckRng.seed(c.seed);

        runComputerTurn(201);
        EXPECT_EQ(match.phase, PickDestination) << "seed " << c.seed;
        EXPECT_EQ(match.selectedHandSlot, c.slot) << "seed " << c.seed << ", remainder " << c.remainder;
        EXPECT_EQ(match.cursorNode, c.node) << "seed " << c.seed << ", remainder " << c.remainder;
        EXPECT_EQ(players[0].node, 84);
        EXPECT_EQ(deckRng.nextU31(), c.secondDraw) << "exactly one draw, seed " << c.seed;
    }
}
