#include "util/clock.h"

static int manualTime = 0;
static int readManualClock() { return manualTime; }

static ClockSource currentSource = readManualClock;

void bindClock(ClockSource source) { currentSource = source ? source : readManualClock; }
int clockTicks() { return currentSource(); }

void useManualClock(int startMs)
{
    manualTime = startMs;
    currentSource = readManualClock;
}

void setManualClock(int ms) { manualTime = ms; }
void advanceManualClock(int ms) { manualTime += ms; }
