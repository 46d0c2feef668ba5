#pragma once

// The one clock the rules read: milliseconds since start, as a signed
// 32-bit value. The game binds it to SDL_GetTicks; tests and tools bind it
// to a clock they set themselves, so a match replays exactly.
//
// The clock wraps. SDL_GetTicks is 32 bits of milliseconds: read as an int
// it turns negative after 2^31 ms (24.8 days) and it starts again at 0
// after 2^32 ms (49.7 days). So two times are never compared with < or >
// and never subtracted as ints: ticksSince takes the difference in
// unsigned 32-bit arithmetic and reads it as signed, as long-running
// systems compare their tick counters. That is right across both wraps
// whenever the two times lie less than 2^31 ms apart.
#include <cstdint>

typedef int (*ClockSource)();

void bindClock(ClockSource source);
int clockTicks();

// Conversions between int and uint32_t keep all 32 bits: unsigned
// arithmetic wraps by definition, and the value read back as an int is
// the two's complement one. Inline: every frame of the rules takes a few.

// Milliseconds from `then` to `now`: negative when then is later.
inline int ticksSince(int now, int then)
{
    return static_cast<int>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(then));
}

// The time `ms` milliseconds after `time` (before it for a negative ms).
inline int ticksAfter(int time, int ms)
{
    return static_cast<int>(static_cast<std::uint32_t>(time) + static_cast<std::uint32_t>(ms));
}

// Added to every reading of the clock (0 at start), so that the game can
// be started as if it had been running for weeks.
void setClockOffset(unsigned offsetMs);
// Reads an offset in milliseconds: decimal digits, 0 to 4294967295.
// Returns 1 and sets offsetMs, or 0 for anything else.
int parseClockOffset(const char* text, unsigned* offsetMs);

// A clock that only moves when told to, for tests and the simulator.
void useManualClock(int startMs);
void setManualClock(int ms);
void advanceManualClock(int ms);
