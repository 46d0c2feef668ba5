#pragma once
#include <string>

// The record of the running match that a game keeps between runs, so that
// a closed window, a killed game or a flat battery does not lose it: the
// match snapshot as one line of text (match_snapshot.h), with its own
// format number, then a newline. It holds the seats (person or computer),
// the cars, hands, laps and fuel, the seat to move and the deck
// generator's whole state, so the match goes on exactly as it would have,
// the computer's next choices included.

// The live match's record, its times written as ages at `now`.
std::string keptMatchRecord(int now);

// Makes the match of `record` the live one, its times the same ages at
// `now`, and returns 1; or returns 0 with a short reason in `why` and the
// live match untouched, for a record that is cut short, damaged, of
// another format, holds a position the rules could never reach, or holds
// no match in progress (the menu, a match already over).
int resumeKeptMatch(const std::string& record, int now, std::string& why);
