#include "game/match_state.h"

#include "util/clock.h"

// All match state lives here, zeroed at start-up: phase Menu, seat 0 first.
Player players[SEAT_COUNT];
MatchState match;
unsigned matchChangeCount = 0;

void setPhase(GamePhase p)
{
    match.phase = p;
    match.phaseStartTime = clockTicks();
}
