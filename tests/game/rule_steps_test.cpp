#include "game/hand.h"
#include "game/pointer_input.h"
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

static void pointAt(int x, int y)
{
    input.mouseX = x;
    input.mouseY = y;
}

// A person's turn as the match screen plays it: the pointer and the clicks
// change the selection and the phase between frames, and a test may change
// the position by hand (with noteMatchChange). Whatever changed, the frames
// must leave the hand and the destination list just as the single steps
// work them out afresh: the hand kept from frame to frame and the search's
// kept answers may never show an older position.
TEST_F(RulesTest, FramesShowTheHandAndDestinationsOfThePositionAsItIsNow)
{
    resetMatch(16, 40, 50);
    players[0].isComputer = 0;
    setDeckFront(0, { 2, 6, 3 }); // hand slots 0, 1, 2; the rest of the deck is 1s

    const struct {
        const char* between;
        void (*change)();
        std::vector<int> destinations; // what the frames list afterwards
    } cases[] = {
        { "nothing: the turn's first frames", [] {}, {} },
        { "the pointer on the third card, a 3", [] { pointAt(600, 180); }, { 19, 26 } },
        { "the pointer on the first card, a 2", [] { pointAt(600, 20); }, { 18, 25 } },
        { "a click chooses it", [] { handleBoardClick(); }, { 18, 25 } },
        { "a car set down on 18", [] { players[1].node = 18; noteMatchChange(); }, { 25 } },
        { "the car taken off again", [] { players[1].node = 40; noteMatchChange(); }, { 18, 25 } },
        { "the pointer over the board, away from both", [] { pointAt(100, 450); }, { 18, 25 } },
        { "a click on the third card switches to it", [] { pointAt(600, 180); handleBoardClick(); }, { 19, 26 } },
        // Slot 2 now holds deck entry 3, a 1: the same slot, another card.
        { "the 2 played by hand", [] { players[0].deck[0] = 0; noteMatchChange(); }, { 17, 24 } },
        { "the pointer on 24", [] { pointAt(396, 366); }, { 17, 24 } },
        { "a click moves there: seat 1's turn", [] { handleBoardClick(); }, {} },
        { "a new match", [] { startNewGame(1); match.currentPlayer = 0; }, {} },
    };
    int now = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        c.change();
        // Two frames: the pointer's selection in a PickCard frame shows in
        // the next one's list.
        for (int frame = 0; frame < 2; frame++) {
            now += 10;
            setManualClock(now);
            runRuleSteps(now);
        }
        EXPECT_EQ(listedDestinations(), c.destinations);

        const std::vector<int> hand(match.hand, match.hand + HAND_SIZE);
        const std::vector<int> listed = listedDestinations();
        refreshHand();
        refreshDestinations();
        EXPECT_EQ(std::vector<int>(match.hand, match.hand + HAND_SIZE), hand);
        EXPECT_EQ(listedDestinations(), listed);
    }
}
