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
// A seat whose computerKind is ComputerStrong chooses by strong_computer.h
// instead of the draw (and never draws), at the same moments or later: it
// thinks over the frames of its turn, never more than
// STRONG_FRAME_PLAYOUTS play-outs in one frame, and chooses only once its
// thinking is done:
//
//   0 < elapsed <= 200         think on until elapsed / 200 of the
//                              play-outs are done
//   elapsed  > 200, no choice  think on until all are done; in the frame
//                              that finishes them (or finds them done),
//                              the choice: PickDestination
//   elapsed  > 500, chosen     playMove to the chosen node
//
// At 30 frames a second or more each frame's share is within the cap,
// the thinking is done by 200 ms and the choice falls in the first frame
// past it, as the standard computer's. Slower frames, or a first frame late
// after a pass, leave play-outs for after 200 ms: the choice waits for the
// frames that do them (a frame's cap each) and, past 500 ms, the move is
// made in the choice's frame. Where the thinking is cut changes nothing
// of the choice.
enum { COMPUTER_CHOICE_DELAY = 200, COMPUTER_MOVE_DELAY = 500 };

// The most play-outs of a strong seat in one frame: a few ms of a
// middling phone's work in the page (the longest decisions, 720
// play-outs, take about 9 ms of a page's work, four times that on such a
// phone: some 6 ms for 120; most take two thirds of that), and a frame's
// share of the 200 ms wait at 30 frames a second (720 x 33.3 / 200).
enum { STRONG_FRAME_PLAYOUTS = 120 };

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
// Returns the move if it made one (seat -1 otherwise). `thinkingBudget`
// is the most play-outs a strong seat may think in this call: a frame's
// cap, or STRONG_PLAYOUTS when the move cannot wait for more frames (the
// room server's turn timer moving for a person whose time is up).
MoveMade runComputerTurn(int now, int thinkingBudget = STRONG_FRAME_PLAYOUTS);

// When the computer is waiting out one of its delays in this turn: returns
// 1 and sets `dueAfter` to the time that the frame time must pass for its
// next step. Returns 0 on a person's turn, before the turn is evaluated
// or after a pass (passCount not 0), when nothing waits on the clock.
// A strong seat still thinking past COMPUTER_CHOICE_DELAY has its time
// passed already: its next step is the next frame.
int computerStepDueAfter(int& dueAfter);
