#pragma once
#include <string>

// What each seat played in the current match, kept by runMatchFrame from
// the frames' records and cleared by playSimMatch.
struct SimLedger {
    int moves[3];
    int pips[3]; // sum of the card values played
};

extern SimLedger simLedger;

// Checks the rules' invariants at the end of a match against what was
// played: every deck is still its 35 cards with each played entry used up
// exactly once, laps stay within -1..3, the winner has finished, and every
// car stands on its own node of the board. Returns "" when all hold, else
// a line saying what is broken.
std::string checkMatchInvariants(const SimLedger& ledger);
