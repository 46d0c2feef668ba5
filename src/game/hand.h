#pragma once
#include "game/match_state.h"

// The current player's hand and the destinations of its selected card.
// Each call works them out from the deck and the match as they are; the
// rule steps call refreshHand only after the match changed (see
// matchChangeCount) and refreshDestinations every frame.

// The last usable deck index: 22, or 34 once the car has refuelled.
int usableDeckEnd(const Player& p);

// The hand is the deck indices of the first three unplayed cards of the
// usable range, top slot first, -1 where fewer remain.
void refreshHand();

// The destinations of the selected card (pointed at in PickCard, chosen in
// PickDestination), or an empty list.
void refreshDestinations();
