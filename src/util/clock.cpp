/*
 * Every reading goes through one function pointer, bound to the game's source or to a counter set
 * by hand. The offset is then added in unsigned 32-bit arithmetic, so the sum wraps instead of
 * overflowing.
 */
#include "util/clock.h"

#include <cstdint>

static int manualTime = 0;
static int readManualClock() { return manualTime; }

static ClockSource currentSource = readManualClock;
static std::uint32_t clockOffset = 0;

// A null source falls back to the manual counter, so clockTicks never calls through null.
void bindClock(ClockSource source) { currentSource = source ? source : readManualClock; }
int clockTicks() { return static_cast<int>(static_cast<std::uint32_t>(currentSource()) + clockOffset); }

void setClockOffset(unsigned offsetMs) { clockOffset = offsetMs; }

int parseClockOffset(const char* text, unsigned* offsetMs)
{
    if (text == nullptr || *text == 0)
        return 0;
    std::uint64_t value = 0;
    for (const char* p = text; *p != 0; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        // Checked after every digit, so a value past 4294967295 returns 0 before the next multiply
        // could overflow the 64-bit sum.
        if (value > 0xFFFFFFFFu)
            return 0;
    }
    *offsetMs = static_cast<unsigned>(value);
    return 1;
}

void useManualClock(int startMs)
{
    manualTime = startMs;
    currentSource = readManualClock;
}

void setManualClock(int ms) { manualTime = ms; }
void advanceManualClock(int ms) { manualTime = ticksAfter(manualTime, ms); }
