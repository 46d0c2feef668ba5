#pragma once
#include "game/match_state.h"
#include "game/rule_steps.h"

#include <string>

// vantrel-sim --check: every frame's record (runRuleSteps) is checked as it
// comes, against the rules as a player would apply them by hand, on a model
// of the match that the check keeps for itself from the deal and the
// records. It never asks the move search: a move is legal when walking the
// board's links from the car's node, one link per pip of the card, can end
// on the destination without entering a node where a car stands.
//
// For each move: the seat whose turn it is moves; from the node it stands
// on; with a card of its hand (the first three unplayed cards of deck
// entries 0..22, or 0..34 once it has filled up); no 6 while it leads the
// race; along free links to the destination; and the lap and fill-up flag
// in the record are what the landing gives. For each pass: the seat whose
// turn it is, with no playable card. The match ends exactly at the fourth
// pass in a row, with the first car to finish three laps as the winner.
// After every frame the game's own cars stand where the model has them, and
// after a move the mover's deck, lap and fill-up flag agree with it too.

struct CheckedCar {
    int node;
    int deck[DECK_SIZE]; // 0 for a card played
    int lap;             // -1 before the start crossing
    int lapArmed;        // the next landing in the line zone counts
    int refuelled;
};

struct SimCheck {
    CheckedCar cars[SEAT_COUNT];
    int seatToPlay;
    int passesInARow;
    int winner;       // 0, or the first finisher's seat + 1
    int ended;
    std::string broken; // the first thing found wrong, with its frame; "" while all holds
};

// A new match, right after startNewGame: the model takes the dealt decks
// (each must hold six each of 1..5 and five 6s) and puts the cars on their
// start nodes 0, 1 and 2, before the start crossing, not filled up.
void startCheckedMatch(SimCheck& check);

// A match gone on from a kept record (--load): the model takes the cars,
// decks and turn as the record left them (the record was checked when it
// was read: a position the rules could reach).
void resumeCheckedMatch(SimCheck& check);

// One frame's record at clock `now`. Does nothing once something was found.
void checkFrame(SimCheck& check, int now, const FrameEvents& events);
