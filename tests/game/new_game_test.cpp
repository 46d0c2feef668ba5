#include "game/board.h"
#include "rules_fixture.h"

// The three decks of the first match of a run (deckRng at seed 5489, no
// menu frame before it), worked out from the reference MT19937 sequence:
// six each of 1..5 and five 6s, then 105 swaps per seat, a drawn before b.
// The first swap takes 3499211612 mod 35 = 22 and 581869302 mod 35 = 7,
// so seat 0's entries 22 and 7 (a 4 and a 2 as dealt) trade places.
static const int firstDecks[SEAT_COUNT][DECK_SIZE] = {
    { 5, 5, 3, 5, 6, 1, 1, 2, 6, 6, 4, 2, 3, 2, 5, 6, 3, 5, 5, 2, 6, 4, 2, 4, 3, 1, 3, 4, 2, 4, 4, 1, 3, 1, 1 },
    { 1, 1, 5, 4, 2, 5, 2, 6, 1, 3, 1, 6, 3, 5, 3, 6, 3, 3, 3, 2, 5, 2, 1, 2, 4, 4, 4, 5, 5, 6, 4, 6, 4, 2, 1 },
    { 6, 5, 2, 5, 1, 3, 6, 5, 2, 2, 4, 3, 6, 1, 2, 3, 4, 3, 5, 2, 4, 5, 5, 1, 1, 4, 1, 4, 1, 3, 6, 6, 2, 4, 3 },
};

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

    // From a fresh generator any seat is dealt what seat 0 gets first.
    for (int i = 0; i < DECK_SIZE; i++)
        ASSERT_EQ(p.deck[i], firstDecks[0][i]) << "entry " << i;
    // Exactly 210 draws were taken: the reference sequence's 211th value
    // comes next.
    EXPECT_EQ(deckRng.nextU32(), 2585492744u);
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

    for (int seat = 0; seat < SEAT_COUNT; seat++) {
        for (int i = 0; i < DECK_SIZE; i++)
            ASSERT_EQ(players[seat].deck[i], firstDecks[seat][i]) << "seat " << seat << " entry " << i;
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
