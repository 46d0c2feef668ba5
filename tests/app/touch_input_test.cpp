#include "app/touch_input.h"
#include "app/video_mode.h"

#include "game/hand.h"
#include "game/input_state.h"
#include "game/pointer_input.h"
#include "game/match_state.h"
#include "rules_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fingers on the 960 x 768 drawing buffer of the web page (1.5 pixels per
// virtual unit), seat 0 a person choosing a card among three playable.
class Touch : public ::testing::Test {
protected:
    void SetUp() override
    {
        screenWidth = 960;
        screenHeight = 768;
        resetTouches();
        resetMatch(0, 1, 2);
        players[0].isComputer = 0;
        setDeckFront(0, { 1, 2, 3 });
        refreshHand();
        match.handPlayable[0] = match.handPlayable[1] = match.handPlayable[2] = 1;
        match.turnEvaluated = 1;
    }
};

// Virtual units to the buffer's pixels.
int px(int virtualUnits)
{
    return virtualUnits * 3 / 2;
}

void touch(TouchPhase phase, int finger, int x, int y)
{
    queueTouch(phase, finger, px(x), px(y), 60); // 40 units of reach
}

TEST_F(Touch, AFingerDownHighlightsItsLiftActs)
{
    touch(TouchStart, 7, 600, 100);
    pumpTouches();
    EXPECT_EQ(input.mouseDown, 1);
    EXPECT_EQ(input.mouseX, 600);
    EXPECT_EQ(input.mouseY, 100);
    EXPECT_EQ(input.fingerReach, 40);
    EXPECT_EQ(match.phase, PickCard); // down alone picks nothing

    touch(TouchMove, 7, 600, 150); // slid onto the third card
    touch(TouchEnd, 7, 600, 160);
    pumpTouches();
    EXPECT_EQ(input.mouseDown, 0);
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.selectedHandSlot, 2);
}

// Down and up between two passes of the loop: the lift waits for the next
// pass, so a frame sees the finger down, and the next tap waits for the
// pass after it, so a frame sees the first one lifted (a menu button needs
// both).
TEST_F(Touch, ATapIsSeenDownByOnePassAndLiftedInTheNext)
{
    match.phase = Menu;
    touch(TouchStart, 1, 320, 170);
    touch(TouchEnd, 1, 320, 170);
    touch(TouchStart, 2, 320, 420); // a second tap, after the first
    touch(TouchEnd, 2, 320, 420);

    const struct {
        int down, x, y;
    } passes[] = { { 1, 320, 170 }, { 0, 320, 170 }, { 1, 320, 420 }, { 0, 320, 420 }, { 0, 320, 420 } };
    for (const auto& p : passes) {
        pumpTouches();
        EXPECT_EQ(input.mouseDown, p.down);
        EXPECT_EQ(input.mouseX, p.x);
        EXPECT_EQ(input.mouseY, p.y);
    }
}

// None of these acts or leaves the button held.
TEST_F(Touch, CancelledLiftedOffThePictureOrASecondFingerDoNothing)
{
    const struct {
        const char* what;
        void (*events)();
    } cases[] = {
        { "cancelled", [] {
             touch(TouchStart, 1, 600, 20);
             touch(TouchCancel, 1, 600, 20);
         } },
        { "slid off the picture and lifted there", [] {
             touch(TouchStart, 1, 600, 20);
             touch(TouchMove, 1, 700, 20);
             queueTouch(TouchEnd, 1, 1000, 30, 60);
         } },
        { "a second finger lifted on a card", [] {
             touch(TouchStart, 1, 200, 300);
             touch(TouchStart, 2, 600, 20);
             touch(TouchEnd, 2, 600, 20);
             touch(TouchEnd, 1, 200, 300);
         } },
        { "a lift of a finger never put down", [] { touch(TouchEnd, 4, 600, 20); } },
    };
    for (const auto& c : cases) {
        SetUp();
        c.events();
        for (int pass = 0; pass < 3; pass++)
            pumpTouches();
        EXPECT_EQ(match.phase, PickCard) << c.what;
        EXPECT_EQ(input.mouseDown, 0) << c.what;
    }

    // After a cancel nothing is under the finger: no card stays selected.
    SetUp();
    touch(TouchStart, 1, 600, 20);
    touch(TouchCancel, 1, 600, 20);
    pumpTouches();
    pumpTouches();
    updateHoverCard();
    EXPECT_EQ(match.selectedHandSlot, -1);
}

// A long slide between two frames is one motion, and the queue never loses
// a lift to it.
TEST_F(Touch, SlidesAreMergedAndTheLiftStillCounts)
{
    touch(TouchStart, 3, 200, 300);
    pumpTouches();
    for (int k = 0; k < 5000; k++)
        touch(TouchMove, 3, 200 + k % 300, 300);
    touch(TouchMove, 3, 600, 90);
    touch(TouchEnd, 3, 600, 90);
    pumpTouches();
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.selectedHandSlot, 1);
}

// However the queue fills between two passes (a stalled loop), before the
// lift of the finger that is down and after it, that lift is never lost:
// the card under it is picked, the button let go, and the next finger down
// is the one that plays.
TEST_F(Touch, NoFloodLosesTheLiftOfTheFingerDown)
{
    const struct {
        const char* what;
        void (*flood)();
    } floods[] = {
        { "two fingers sliding by turns", [] {
             touch(TouchStart, 2, 200, 300);
             for (int k = 0; k < 2000; k++)
                 touch(TouchMove, 1 + k % 2, 200 + k % 300, 300);
         } },
        { "taps of other fingers", [] {
             for (int k = 0; k < 400; k++) {
                 touch(TouchStart, 100 + k, 600, 400); // below the cards
                 touch(TouchEnd, 100 + k, 600, 400);
             }
         } },
        { "lifts of fingers never put down", [] {
             for (int k = 0; k < 400; k++)
                 touch(TouchEnd, 100 + k, 600, 400);
         } },
    };
    for (const auto& f : floods) {
        SetUp();
        touch(TouchStart, 1, 200, 300);
        pumpTouches();
        f.flood();
        touch(TouchEnd, 1, 600, 160); // on the third card
        for (int k = 0; k < 400; k++) // then lifts of fingers never put down
            touch(TouchEnd, 1000 + k, 600, 400);
        for (int pass = 0; pass < 3; pass++)
            pumpTouches();
        EXPECT_EQ(input.mouseDown, 0) << f.what;
        EXPECT_EQ(match.phase, PickDestination) << f.what;
        EXPECT_EQ(match.selectedHandSlot, 2) << f.what;

        touch(TouchStart, 9, 100, 200);
        pumpTouches();
        EXPECT_EQ(input.mouseDown, 1) << f.what;
        EXPECT_EQ(input.mouseX, 100) << f.what;
    }

    // Taps alone, each of which will be played, make room by the oldest
    // tap going whole: a lift queued before them stays, and a tap queued
    // after them is still played.
    for (int liftFirst = 0; liftFirst < 2; liftFirst++) {
        SetUp();
        if (liftFirst) {
            touch(TouchStart, 1, 600, 160);
            pumpTouches();
            touch(TouchEnd, 1, 600, 160);
        }
        for (int k = 0; k < 400; k++) {
            touch(TouchStart, 100 + k, 600, 400);
            touch(TouchEnd, 100 + k, 600, 400);
        }
        if (!liftFirst) {
            touch(TouchStart, 1, 600, 160);
            touch(TouchEnd, 1, 600, 160);
        }
        for (int pass = 0; pass < 600; pass++) // two passes a tap
            pumpTouches();
        EXPECT_EQ(input.mouseDown, 0) << "lift first " << liftFirst;
        EXPECT_EQ(match.phase, PickDestination) << "lift first " << liftFirst;
        EXPECT_EQ(match.selectedHandSlot, 2) << "lift first " << liftFirst;
    }
}

// The page measures a touch in the drawing buffer as it is when the finger
// moves; a phone turned before the next pass opens the screen again at
// another size. The touch keeps the size it was measured in.
TEST_F(Touch, ATouchKeepsTheScaleItWasMeasuredWith)
{
    touch(TouchStart, 5, 600, 100);
    touch(TouchMove, 5, 600, 150);
    screenWidth = 1280;
    screenHeight = 1024;
    pumpTouches();
    EXPECT_EQ(input.mouseX, 600);
    EXPECT_EQ(input.mouseY, 150);
    EXPECT_EQ(input.fingerReach, 40);

    // Lifted on the third card, measured in the new buffer (2 pixels a
    // unit), played after the phone turned back.
    queueTouch(TouchEnd, 5, 1200, 320, 80);
    screenWidth = 960;
    screenHeight = 768;
    pumpTouches();
    EXPECT_EQ(input.mouseDown, 0);
    EXPECT_EQ(input.mouseX, 600);
    EXPECT_EQ(input.mouseY, 160);
    EXPECT_EQ(match.phase, PickDestination);
    EXPECT_EQ(match.selectedHandSlot, 2);
}

} // namespace
