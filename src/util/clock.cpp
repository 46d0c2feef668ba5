#include "util/clock.h"

#include <cstdint>

static int manualTime = 0;
static int readManualClock() { return manualTime; }

static ClockSource currentSource = readManualClock;
static std::uint32_t clockOffset = 0;

// Conversions between int and uint32_t keep all 32 bits: unsigned
// arithmetic wraps by definition, and the value read back as an int is
// the two's complement one.
static std::uint32_t bits(int time) { return static_cast<std::uint32_t>(time); }
static int fromBits(std::uint32_t value) { return static_cast<int>(value); }

void bindClock(ClockSource source) { currentSource = source ? source : readManualClock; }
int clockTicks() { return fromBits(bits(currentSource()) + clockOffset); }

int ticksSince(int now, int then) { return fromBits(bits(now) - bits(then)); }
int ticksAfter(int time, int ms) { return fromBits(bits(time) + bits(ms)); }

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
