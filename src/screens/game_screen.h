#pragma once
#include "game/match_state.h"

// The match screen: the board on the left, the card column on the right,
// cars, destination marks, smoke, arrows, texts and the fading message.

// Time up to which the cars and smoke have been stepped: the clock of the
// animation's simulation (nothing to do with the vantrel-sim tool).
extern int simClock;

// Moves simClock on toward `now` and returns the number of 10 ms
// animation steps to run before drawing. 0 means nothing is due: the clock
// is already at or past now, or it is more than a second off either way
// (the screen has been away, or the clock has never run), in which case it
// jumps to now and nothing is replayed. Right across the clock's wraps.
int catchUpSteps(int now);

// How far the hand has slid in, 0 to 1 with an ease in and out: over
// 500 ms for a person, 200 ms for the computer, counted from the phase's
// time stamp. Only PickCard slides; PickDestination stands still.
float slideFactor(int elapsed, int isComputer, GamePhase phase);

// One card of the column: centre and texture index (0 the back).
struct CardPlacement {
    float x, y;
    int cardIndex;
};

// The column for player p at slide s: the first three cards of the usable
// deck face up 70 units apart from y 40, then every further card as a back
// 8 units apart. Each leans in from the right by 500 - y at s = 0.
// Returns the number of cards placed.
int layoutCardColumn(const Player& p, float s, CardPlacement placements[DECK_SIZE]);

// Alpha of the big message `now - messageTime` ms after it was posted: 255
// fading to 0 at 1500 ms; -1 once it is no longer drawn.
int messageAlpha(int now, int messageTime);

// The prompt is hidden during the first 256 ms of every 2048 ms.
int promptBlinkOn(int now);

// The line under the seat label: "Please wait" for a computer seat, the
// blinking "Pick card" or "Pick destination" for a person, nothing
// otherwise (null), as in the frame in which the match has just ended.
const char* promptText(GamePhase phase, int isComputer, int now);

// The drawn part of a match frame at time `now`, with the rule steps at
// their places between the drawing steps. Does not present.
void drawMatchFrame(int now);

// The same frame for a match played elsewhere (a room server's): no rule
// steps between the drawing steps, and `label` and `prompt` (null for
// none) in place of the seat label and the prompt.
void drawRemoteMatchFrame(int now, const char* label, const char* prompt);

// Catches the animation up with `now` (catchUpSteps, then that many
// steps of the cars and the smoke); returns the number of steps.
int stepMatchAnimation(int now);

// One pass of the match screen: catch up the animation, draw, sleep 10 ms
// and present; only sleep 1 ms when no step is due.
void runGameFrame();
