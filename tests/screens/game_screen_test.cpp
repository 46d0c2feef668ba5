#include "screens/game_screen.h"

#include "game/board.h"
#include "game/hand.h"
#include "game/turn.h"
#include "screens/smoke.h"
#include "test_window.h"
#include "util/clock.h"
#include "util/mersenne_twister.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(MatchPacing, CatchesUpInTenMillisecondStepsAndDropsLongGaps)
{
    const struct {
        int simClockBefore, now, steps, simClockAfter;
    } cases[] = {
        { 1000, 1035, 4, 1040 },   // 35 ms behind: 4 steps, 5 ms ahead after
        { 1000, 1001, 1, 1010 },
        { 1000, 1000, 0, 1000 },   // nothing due
        { 1010, 1003, 0, 1010 },   // ahead of the clock
        { 1000, 2000, 100, 2000 }, // a whole second is still replayed
        { 1000, 2001, 0, 2001 },   // more than a second only resets the clock
        { 0, 3000, 0, 3000 },      // back from two seconds on the menu
        // Across the wraps: past 2^31 ms the int turns negative, past 2^32
        // ms the ticks start again at 0.
        { 2147483640, -2147483641, 2, -2147483636 },
        { 2147483000, -2147483296, 100, -2147483296 },
        { -5, 4, 1, 5 },
        { -30, 0, 3, 0 },
        { -1000, 1, 0, 1 },
        // The animation clock is never more than 9 ms ahead: ahead by more
        // than a second it never ran (0 while the ticks are past 2^31), or
        // the menu kept it waiting for over 24.8 days. Reset, not a stall.
        { 0, -5000, 0, -5000 },
        { 0, -2147483647, 0, -2147483647 },
        { 1000, -1, 0, -1 },
    };
    for (const auto& c : cases) {
        simClock = c.simClockBefore;
        EXPECT_EQ(catchUpSteps(c.now), c.steps) << c.simClockBefore << " -> " << c.now;
        EXPECT_EQ(simClock, c.simClockAfter) << c.simClockBefore << " -> " << c.now;
    }
}

Player freshPlayer()
{
    Player p{};
    for (int i = 0; i < DECK_SIZE; i++)
        p.deck[i] = i / 6 + 1;
    return p;
}

TEST(CardColumn, SlidesInOverHalfASecondForAPersonAndAFifthForTheComputer)
{
    const struct {
        int isComputer, elapsed;
        GamePhase phase;
        float topCardX;
    } cases[] = {
        { 0, 0, PickCard, 1036 },   { 0, 250, PickCard, 806 },  { 0, 500, PickCard, 576 },
        { 0, 5000, PickCard, 576 }, { 1, 0, PickCard, 1036 },   { 1, 100, PickCard, 806 },
        { 1, 200, PickCard, 576 },  { 0, 0, PickDestination, 576 }, // the column stands still
    };
    Player p = freshPlayer();
    for (const auto& c : cases) {
        CardPlacement column[DECK_SIZE];
        layoutCardColumn(p, slideFactor(c.elapsed, c.isComputer, c.phase), column);
        EXPECT_FLOAT_EQ(column[0].x, c.topCardX) << "computer " << c.isComputer << " at " << c.elapsed;
    }
}

TEST(CardColumn, ShowsTheHandFaceUpAndTheRestOfTheUsableDeckAsBacks)
{
    Player untouched = freshPlayer();
    Player refuelled = freshPlayer();
    refuelled.refuelled = 1;
    Player twoLeft = freshPlayer();
    for (int i = 0; i < DECK_SIZE; i++)
        twoLeft.deck[i] = (i == 4 || i == 22) ? 5 : 0;
    twoLeft.deck[30] = 6; // beyond the usable range before refuelling
    Player empty{};

    const struct {
        const char* what;
        const Player* player;
        int count, faces;
        float lastY;
    } cases[] = {
        { "untouched", &untouched, 23, 3, 402 },
        { "refuelled", &refuelled, 35, 3, 498 },
        { "two cards left", &twoLeft, 2, 2, 110 },
        { "nothing left", &empty, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        CardPlacement column[DECK_SIZE];
        int count = layoutCardColumn(*c.player, 0, column);
        ASSERT_EQ(count, c.count) << c.what;
        int faces = 0;
        for (int k = 0; k < count; k++) {
            faces += column[k].cardIndex != 0;
            EXPECT_FLOAT_EQ(column[k].x + column[k].y, 1076) << c.what << " card " << k; // leans 500 - y
        }
        EXPECT_EQ(faces, c.faces) << c.what;
        if (count > 0) {
            EXPECT_EQ(column[count - 1].y, c.lastY) << c.what;
        }
    }
    CardPlacement column[DECK_SIZE];
    layoutCardColumn(untouched, 1, column);
    EXPECT_EQ(column[0].cardIndex, 1);
    EXPECT_EQ(column[0].y, 40);
    EXPECT_EQ(column[1].y, 110);
    EXPECT_EQ(column[2].y, 180);
    EXPECT_EQ(column[3].y, 250);
    EXPECT_EQ(column[3].cardIndex, 0);
    EXPECT_EQ(column[22].x, 576);
}

TEST(MatchTexts, MessageFadesOutOverOneAndAHalfSeconds)
{
    const struct {
        int age, alpha;
    } cases[] = {
        { 0, 255 }, { 750, 127 }, { 800, 119 }, { 900, 102 }, { 1000, 85 }, { 1100, 68 },
        { 1500, 0 }, { 1501, -1 }, { 60000, -1 }, { -3, 255 },
    };
    // The same ages when the message was posted just before the clock's
    // wraps.
    for (int posted : { 10000, 2147483647 - 700, -700 }) {
        for (const auto& c : cases)
            EXPECT_EQ(messageAlpha(ticksAfter(posted, c.age), posted), c.alpha) << "posted " << posted << ", age " << c.age;
    }
}

TEST(MatchTexts, PromptHidesForTheFirst256MsOfEvery2048)
{
    const struct {
        int now, on;
    } cases[] = {
        { 0, 0 }, { 255, 0 }, { 256, 1 }, { 2047, 1 }, { 2048, 0 },
        { 4096, 0 }, { 4351, 0 }, { 4352, 1 }, { 4096 + 2047, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(promptBlinkOn(c.now), c.on) << c.now;

    // 2^31 and 2^32 are whole periods: the blink goes on across both
    // wraps exactly as it did before them.
    for (int start : { 2147483647 - 4095, -4096 })
        for (int t = 0; t < 8192; t++)
            ASSERT_EQ(promptBlinkOn(ticksAfter(start, t)), promptBlinkOn(t)) << "start " << start << " + " << t;
}

TEST(MatchTexts, PromptNamesWhatThePersonPicks)
{
    const int on = 256, off = 4096;
    const struct {
        GamePhase phase;
        int isComputer, now;
        const char* text;
    } cases[] = {
        { PickCard, 0, on, "Pick card" },
        { PickDestination, 0, on, "Pick destination" },
        { PickCard, 0, off, nullptr },
        { PickDestination, 0, off, nullptr },
        // The frame in which the fourth pass ends the match is still drawn.
        { GameOver, 0, on, nullptr },
        { PickCard, 1, off, "Please wait" }, // does not blink
        { PickDestination, 1, on, "Please wait" },
    };
    for (const auto& c : cases) {
        const char* text = promptText(c.phase, c.isComputer, c.now);
        EXPECT_STREQ(text, c.text) << "phase " << c.phase << " computer " << c.isComputer << " at " << c.now;
    }
}

// A whole all-computer match through the real frame, started at 1 s and
// a few seconds before each wrap of the clock, so that it plays on across
// it: the seats wait and move, the cars glide and leave smoke.
TEST(MatchScreen, TheComputerPlaysAWholeMatchFrameByFrame)
{
    openTestWindow();
    for (int start : { 50000, 2147483647 - 5000, -5000 }) {
        std::memset(particles, 0, sizeof particles);
        useManualClock(start);
        simClock = 0;
        startNewGame(0);

        int sawSmoke = 0;
        int frames = 0;
        while (match.phase != GameOver && frames < 5000) {
            // Far enough apart that each frame has a seat choose and move.
            advanceManualClock(600);
            runGameFrame();
            frames++;
            for (const Particle& p : particles)
                sawSmoke |= p.life != 0;
        }
        EXPECT_EQ(match.phase, GameOver) << "start " << start;
        EXPECT_GT(frames, 30) << "start " << start;
        EXPECT_TRUE(sawSmoke) << "start " << start;
    }
}

// A person's move just before each wrap: in frames 20 ms apart the car
// glides to its new node in two steps per frame, without stalling or
// jumping ahead, and the computer's seats take their turns.
TEST(MatchScreen, APersonsMoveGlidesAcrossTheWraps)
{
    openTestWindow();
    for (int start : { 50000, 2147483647 - 300, -300 }) {
        std::memset(particles, 0, sizeof particles);
        useManualClock(start);
        simClock = start;
        startNewGame(1);
        match.currentPlayer = 0; // carried over from the last match otherwise
        refreshHand();
        evaluateTurn();
        match.selectedHandSlot = 0;
        refreshDestinations();
        ASSERT_NE(match.destinations[0], -1);
        const int target = match.destinations[0];
        playMove(0, target);

        // Each step takes a 32nd of the way that is left.
        const Player& car = players[0];
        auto left = [&] { return std::fabs(boardNodes[target].x - car.x) + std::fabs(boardNodes[target].y - car.y); };
        const float distance = left();
        ASSERT_GT(distance, 10);
        int arrivedAt = -1;
        for (int frame = 0; frame < 100; frame++) {
            advanceManualClock(20);
            const int before = simClock;
            const float was = left();
            runGameFrame();
            ASSERT_EQ(ticksSince(simClock, before), 20) << "start " << start << ", frame " << frame;
            EXPECT_LE(left(), was) << "start " << start << ", frame " << frame;
            if (arrivedAt == -1 && left() < 0.5f)
                arrivedAt = frame;
        }
        EXPECT_GT(arrivedAt, 30) << "start " << start << ": the car jumped";
        EXPECT_NE(arrivedAt, -1) << "start " << start << ": the car stopped " << left() << " short";
        EXPECT_EQ(players[0].node, target);
        EXPECT_NE(players[1].node, 1) << "start " << start << ": the second seat did not move";
        EXPECT_NE(players[2].node, 2) << "start " << start << ": the third seat did not move";
    }
}

} // namespace
