#pragma once

// The one clock the rules read: milliseconds since start, as a signed
// 32-bit value. The game binds it to SDL_GetTicks; tests and tools bind it
// to a clock they set themselves, so a match replays exactly.
typedef int (*ClockSource)();

void bindClock(ClockSource source);
int clockTicks();

// A clock that only moves when told to, for tests and the simulator.
void useManualClock(int startMs);
void setManualClock(int ms);
void advanceManualClock(int ms);
