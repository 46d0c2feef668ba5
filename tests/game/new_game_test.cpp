#include "game/board.h"
#include "rules_fixture.h"

#include <random>

// The deal recomputed with the standard library's MT19937: six each of
// 1..5 and five 6s, then 105 swaps of entries a and b, a drawn before b.
static void referenceDeal(std::mt19937& rng, int deck[DECK_SIZE])
{
    for (int i = 0; i < DECK_SIZE; i++)
        deck[i] = i / 6 + 1;
    for (int swap = 0; swap < 105; swap++) {
        std::uint32_t a = rng() % 35;
        std::uint32_t b = rng() % 35;
        std::swap(deck[a], deck[b]);
    }
}

TEST_F(RulesTest, InitPlayerDealsAndResetsTheSeat)
{
    Player& p = players[1];
    p.lap = 3;
    p.refuelled = 1;
    p.lapArmed = 0;
    p.isComputer = 0;
    initPlayer(p, 0xFF3FFF7Fu, 1);

    EXPECT_EQ(p.node, 1);
    EXPECT_EQ(p.colour, 0xFF3FFF7Fu);
    EXPECT_EQ(p.lap, -1);
    EXPECT_EQ(p.lapArmed, 1);
    EXPECT_EQ(p.refuelled, 0);
    EXPECT_EQ(p.isComputer, 1);
    EXPECT_EQ(p.x, 377.0f);
    EXPECT_EQ(p.y, 133.0f);
    EXPECT_EQ(p.heading, 186.0f);

    int count[7] = {};
    for (int card : p.deck)
        count[card]++;
    EXPECT_EQ(count[0], 0);
    for (int v = 1; v <= 5; v++)
        EXPECT_EQ(count[v], 6) << v;
    EXPECT_EQ(count[6], 5);

    // Exactly 210 draws were taken.
    MersenneTwister after(5489);
    for (int i = 0; i < 210; i++)
        after.nextU32();
    EXPECT_EQ(deckRng.nextU32(), after.nextU32());
}

TEST_F(RulesTest, StartNewGameDealsSeatsInOrderFromOneGenerator)
{
    match.currentPlayer = 2; // left by the last match
    match.winner = 3;
    match.message = "Finished!";
    match.turnEvaluated = 1;
    match.selectedHandSlot = 1;
    setManualClock(4321);
    startNewGame(1);

    std::mt19937 reference(5489);
    for (int seat = 0; seat < SEAT_COUNT; seat++) {
        int deck[DECK_SIZE];
        referenceDeal(reference, deck);
        for (int i = 0; i < DECK_SIZE; i++)
            ASSERT_EQ(players[seat].deck[i], deck[i]) << "seat " << seat << " entry " << i;
        EXPECT_EQ(players[seat].node, seat);
        EXPECT_EQ(players[seat].lap, -1);
    }
    EXPECT_EQ(players[0].colour, 0xFFFF7F3Fu);
    EXPECT_EQ(players[2].colour, 0xFF7F3FFFu);

    EXPECT_EQ(match.phase, PickCard);
    EXPECT_EQ(match.phaseStartTime, 4321);
    EXPECT_EQ(match.currentPlayer, 2); // the next match begins where this one ended
    EXPECT_EQ(match.winner, 0);
    EXPECT_EQ(match.message, nullptr);
    EXPECT_EQ(match.turnEvaluated, 0);
    EXPECT_EQ(match.selectedHandSlot, -1);
}

TEST_F(RulesTest, HumanSeatsComeFirst)
{
    const struct {
        int humans;
        int computer[3];
    } cases[] = {
        { -1, { 1, 1, 1 } }, { 0, { 1, 1, 1 } }, { 1, { 0, 1, 1 } },
        { 2, { 0, 0, 1 } },  { 3, { 0, 0, 0 } }, { 4, { 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        startNewGame(c.humans);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(players[k].isComputer, c.computer[k]) << c.humans << " humans, seat " << k;
    }
}
