#pragma once
#include "game/match_state.h"

// The turns of a match. A match frame calls, in this order:
//   refreshHand(); refreshDestinations();
//   PickDestination: updateHoverDestination();
//   PickCard:        evaluateTurn(); updateHoverCard();
//   runComputerTurn(now);
// The event pump calls handleBoardClick() on every left-button press.
//
// One turn, frame by frame:
//   PickCard, not yet evaluated  -> evaluateTurn marks the playable cards;
//                                   none playable: pass to the next seat
//                                   (the 4th pass in a row ends the match)
//   PickCard, human pointing     -> the playable card under the pointer is
//                                   selected; a click -> PickDestination
//   PickDestination, human       -> the destination within 16 units of the
//                                   pointer is marked; a click plays it
//   playMove                     -> card used up, laps and fuel counted,
//                                   PickCard for the next seat
//
// Every time stamped here is clockTicks() read at that moment.

// The last usable deck index: 22, or 34 once the car has refuelled.
int usableDeckEnd(const Player& p);

// The hand slot 0..2 whose band of the card column is under the pointer,
// or -1 when the pointer is on the board side or below the third band.
int handSlotAt(int mouseX, int mouseY);

void refreshHand();
void refreshDestinations();
void evaluateTurn();
void updateHoverCard();
void updateHoverDestination();
void handleBoardClick();
void playMove(int player, int node);
