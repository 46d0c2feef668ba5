#pragma once
#include "game/turn.h"

// The rules' part of one match frame, in this order, and what it did. The
// match screen runs it between drawing the card column and drawing the
// cars; the simulator runs it alone. Neither calls the single steps.
//
//   1. refreshHand()            the hand from the current player's deck,
//                               only when matchChangeCount has moved on
//                               since the hand was last worked out here
//   2. refreshDestinations()    the selected card's destinations (the
//                               search keeps its answers by card, start
//                               and where the cars stand)
//   3. PickDestination:         updateHoverDestination()
//      PickCard:                evaluateTurn(), then updateHoverCard()
//      (the phase is read once; if evaluateTurn ends the match,
//      updateHoverCard still runs)
//   4. runComputerTurn(now)
//
// A pass and a move never fall in the same frame: a pass leaves passCount
// above 0, and the computer does not act until an evaluation clears it.
// A person's move is made by a click between frames (handleBoardClick) and
// is not in any frame's record.

struct FrameEvents {
    int passedSeat;  // the seat that passed in this frame, -1 for none
    MoveMade move;   // the computer's move in this frame; seat -1 for none
    int matchEnded;  // 1 if this frame ended the match (four passes in a row)
};

// `now` is the frame's time, read once at its start; the clock that the
// rules stamp times with should read the same.
FrameEvents runRuleSteps(int now);
