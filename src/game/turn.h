#pragma once
#include "game/match_state.h"

// One turn, frame by frame (runRuleSteps in rule_steps.h runs the steps):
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

// What one move did, as the car stands after it.
struct MoveMade {
    int seat;      // the seat that moved, -1 for no move
    int handSlot;  // the hand slot of the card played, 0..2 (-1: none selected)
    int value;     // that card's value, 1..6
    int from, to;  // nodes
    int lap;       // the car's lap after the move
    int refuelled; // the car's fuel flag after the move
};

// The record of no move: seat -1, everything else 0.
inline MoveMade noMove()
{
    MoveMade none = {};
    none.seat = -1;
    return none;
}

// Once per turn, in PickCard: mark the playable hand cards, or pass.
void evaluateTurn();

// Moves the current car with the selected card onto `node` and gives the
// turn to the next seat; returns what it did.
MoveMade playMove(int player, int node);

// The big message a car's lap count posts when it crosses the line:
// "Go!" for lap 0 up to "Finished!" for the third; null for any other.
const char* lapMessage(int lap);

// Where a person's move goes once chosen: null, made here by playMove; in
// a match played on a room server, handed to it instead, and the server's
// next state shows it made.
extern void (*handOffMove)(int seat, int handSlot, int node);

// A person's click or Enter on what is highlighted: in PickCard the
// selected card is chosen (PickDestination), in PickDestination the car
// moves to the marked destination if the chosen card lists it (or the
// move is handed off, above). Returns 1
// if either happened. A selection made before the turn was evaluated
// would be one of the last seat's playable cards: it is not chosen.
int playHighlighted();
