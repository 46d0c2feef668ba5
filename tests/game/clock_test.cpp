#include "util/clock.h"

#include <gtest/gtest.h>

static int fixedSource() { return 123456; }

TEST(Clock, ManualClockAndBoundSource)
{
    useManualClock(50);
    EXPECT_EQ(clockTicks(), 50);
    advanceManualClock(201);
    EXPECT_EQ(clockTicks(), 251);
    setManualClock(7);
    EXPECT_EQ(clockTicks(), 7);

    bindClock(fixedSource);
    EXPECT_EQ(clockTicks(), 123456);
    setManualClock(9); // the manual clock is not the bound one any more
    EXPECT_EQ(clockTicks(), 123456);

    bindClock(nullptr); // no source: back to the manual clock
    EXPECT_EQ(clockTicks(), 9);
    useManualClock(0);
}

// Times just before the int turns negative (2^31 ms, 24.8 days) and just
// before SDL_GetTicks starts again at 0 (2^32 ms, 49.7 days).
static const int beforeSignFlip = 2147483647 - 5;
static const int beforeWrapToZero = -6; // 2^32 - 6 as a 32-bit int

TEST(Clock, DifferencesAndSumsHoldAcrossBothWraps)
{
    const struct {
        int then, ms;
    } cases[] = {
        { 1000, 0 }, { 1000, 10 }, { 1000, 1500 },
        { beforeSignFlip, 5 }, { beforeSignFlip, 6 }, { beforeSignFlip, 1000 }, { beforeSignFlip, 2000000000 },
        { beforeWrapToZero, 6 }, { beforeWrapToZero, 7 }, { beforeWrapToZero, 86400000 },
        { beforeSignFlip, -1000 }, { -2147483647 - 1, -1 },
    };
    for (const auto& c : cases) {
        int now = ticksAfter(c.then, c.ms);
        EXPECT_EQ(ticksSince(now, c.then), c.ms) << c.then << " + " << c.ms;
        EXPECT_EQ(ticksSince(c.then, now), -c.ms) << c.then << " + " << c.ms;
    }
    EXPECT_EQ(ticksAfter(beforeSignFlip, 6), -2147483647 - 1);
    EXPECT_EQ(ticksAfter(beforeWrapToZero, 6), 0);
}

TEST(Clock, OffsetFromTheEnvironment)
{
    const struct {
        const char* text;
        int ok;
        unsigned offset;
    } cases[] = {
        { "0", 1, 0 }, { "2147478647", 1, 2147478647u }, { "4294967295", 1, 4294967295u },
        { "4294967296", 0, 0 }, { "", 0, 0 }, { "-5", 0, 0 }, { "12s", 0, 0 }, { " 12", 0, 0 },
        { "99999999999999999999999", 0, 0 },
    };
    for (const auto& c : cases) {
        unsigned offset = 77;
        EXPECT_EQ(parseClockOffset(c.text, &offset), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(offset, c.ok ? c.offset : 77u) << '"' << c.text << '"';
    }

    // Every reading is moved on by the offset, wrapping like the ticks.
    bindClock(fixedSource);
    setClockOffset(4294967295u - 123456 + 1);
    EXPECT_EQ(clockTicks(), 0);
    setClockOffset(2147483647u);
    EXPECT_EQ(clockTicks(), ticksAfter(2147483647, 123456));
    setClockOffset(0);
    useManualClock(0);
}
