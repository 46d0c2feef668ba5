#pragma once
#include "game/match_state.h"

// Where a card can take a car, who leads, and which hand cards may be played.
// findDestinations and isCardPlayable write the one shared destination list
// in `match`.

// (lap + 1) * 100 - steps still to go to the line: higher is farther ahead.
// A car off the board scores below every car on it.
int raceScore(int player);

// Lists in match.destinations the nodes exactly `steps` links ahead of
// fromNode along routes free of cars, in discovery order, each once.
void findDestinations(int steps, int fromNode);

// The same list for cars standing on carNodes (-1: off the board), without
// the match: into `out` (-1 in unused slots), returning the count. Used by
// the strong computer to look ahead on positions of its own; steps 1..6.
int listDestinations(int steps, int fromNode, const int carNodes[SEAT_COUNT], int out[DESTINATION_SLOTS]);

// 1 if the seat's raceScore beats both others strictly; a tie leads nobody.
int isInLead(int player);

// 1 if the current player's card at deckIndex (-1: empty slot) can move the
// car now. Always leaves the destination list empty.
int isCardPlayable(int deckIndex);
