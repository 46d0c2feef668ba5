#pragma once
#include "game/turn.h"

// The computer drives every seat without a person. On its turn it waits
// more than COMPUTER_CHOICE_DELAY ms, then picks card and destination
// together by one weighted draw from deckRng over every legal move, shows
// the choice, and moves once more than COMPUTER_MOVE_DELAY ms have passed
// (both counted from phaseStartTime). With elapsed = ticksSince(now,
// phaseStartTime), right across the clock's wraps, on a computer seat
// whose hand this turn's evaluation found playable:
//
//   elapsed <= 200             nothing
//   elapsed  > 200, no choice  build candidates, one draw, PickDestination
//   elapsed  > 500             playMove to the chosen node
//
// Both can fall in one frame when a pass left an old phaseStartTime.
//
// A seat whose computerKind is ComputerStrong chooses at the same moments
// by strong_computer.h instead of the draw (and never draws): while
// elapsed <= 200 each frame thinks its share of the play-outs (elapsed /
// 200 of them done), and the choice finishes what is left.
enum { COMPUTER_CHOICE_DELAY = 200, COMPUTER_MOVE_DELAY = 500 };

struct MoveCandidate {
    int handSlot; // 0..2
    int node;     // destination
    int weight;   // share in the draw, 0 or more
};

// 3 hand slots x 5 destination slots; the board never needs more than 12.
enum { MAX_MOVE_CANDIDATES = 15 };

// The weight of moving the current car with hand slot `slot` onto `node`:
// the card's deck index + 1, +50 for a pit node 90..95 before refuelling
// (-1 after), +6 on 16, 17, 23, 58, 86, +3 on 18..22 and 59..66.
int candidateWeight(int slot, int node);

// Every legal move of the current seat's playable hand cards, hand slot by
// hand slot in destination order. Returns the count. Leaves in the shared
// destination list the last scanned card's destinations.
int buildMoveCandidates(MoveCandidate* out);

// The candidate that a draw picks: r = draw mod total weight, then walk the
// list subtracting weights until r is below the current one. When every
// weight is 0 the draw picks candidate number draw mod count instead.
int chooseCandidate(const MoveCandidate* candidates, int count, int draw);

// Once per match frame, last of the rule steps; `now` is the frame's time.
// Returns the move if it made one (seat -1 otherwise).
MoveMade runComputerTurn(int now);

// When the computer is waiting out one of its delays in this turn: returns
// 1 and sets `dueAfter` to the time that the frame time must pass for its
// next step. Returns 0 on a person's turn, before the turn is evaluated
// or after a pass (passCount not 0), when nothing waits on the clock.
int computerStepDueAfter(int& dueAfter);
