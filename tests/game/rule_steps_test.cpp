#include "game/rule_steps.h"
#include "rules_fixture.h"

// The frame's record says what the steps did: a pass, the computer's move
// as the car stands after it, and the frame that ends the match.
TEST_F(RulesTest, RuleStepsRecordPassesMovesAndTheEnd)
{
    resetMatch(0, 1, 2);
    for (int i = 0; i <= 22; i++)
        players[0].deck[i] = 0; // seat 0 is out of cards
    players[1].deck[0] = 3;

    FrameEvents pass = runRuleSteps(10);
    EXPECT_EQ(pass.passedSeat, 0);
    EXPECT_EQ(pass.move.seat, -1);
    EXPECT_EQ(pass.matchEnded, 0);

    // The pass kept the old stamp: seat 1 chooses and moves in one frame.
    setManualClock(600);
    FrameEvents moved = runRuleSteps(600);
    EXPECT_EQ(moved.passedSeat, -1);
    EXPECT_EQ(moved.matchEnded, 0);
    const MoveMade& m = moved.move;
    EXPECT_EQ(m.seat, 1);
    EXPECT_EQ(m.from, 1);
    EXPECT_EQ(m.to, players[1].node);
    EXPECT_EQ(m.value, m.handSlot == 0 ? 3 : 1);
    EXPECT_EQ(players[1].deck[m.handSlot], 0); // hand slots 0..2 are deck entries 0..2
    EXPECT_EQ(m.lap, players[1].lap);
    EXPECT_EQ(m.refuelled, players[1].refuelled);
    EXPECT_EQ(match.currentPlayer, 2);

    // Three stuck cars: the fourth pass in a row ends the match.
    resetMatch(0, 1, 2);
    for (Player& p : players)
        for (int& card : p.deck)
            card = 0;
    const int passers[] = { 0, 1, 2, 0 };
    for (int k = 0; k < 4; k++) {
        FrameEvents e = runRuleSteps(10 * (k + 1));
        EXPECT_EQ(e.passedSeat, passers[k]) << "frame " << k;
        EXPECT_EQ(e.matchEnded, k == 3 ? 1 : 0) << "frame " << k;
    }
    EXPECT_EQ(match.phase, GameOver);
    EXPECT_EQ(runRuleSteps(50).matchEnded, 0); // ended once, not again
}
