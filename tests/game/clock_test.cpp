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
