#pragma once
#include "game/match_state.h"
#include "util/mersenne_twister.h"

#include <string>

// One whole match as a value: the three cars with their decks, the match
// state and the deck generator's whole state, so that the match goes on
// from it exactly as it would have, the computer's next draws included.
//
// The rules run on the live match (players, match, deckRng). Whoever holds
// more than one match (a room server, a search that plays positions out, a
// kept match) restores one, runs the rules, and takes it back:
//
//   restoreSnapshot(room.snapshot);   // the room's match goes live
//   ... runRuleSteps(now), playMove(...) ...
//   takeSnapshot(room.snapshot);      // and is kept again
//
// Restoring counts as a change of the match (noteMatchChange), so nothing
// the rules kept from the last live match is taken for this one's.
struct MatchSnapshot {
    Player players[SEAT_COUNT] = {};
    MatchState match = {};
    MersenneTwister deckRng{ 5489 };
};

void takeSnapshot(MatchSnapshot& out);
void restoreSnapshot(const MatchSnapshot& in);

// The snapshot as one line of text, and back. Times (phaseStartTime,
// messageTime) are written as their age at `now` and read back as the same
// age at the reader's `now`, so a match taken on one clock goes on on
// another. The text carries its own format number (MATCH_TEXT_FORMAT),
// not the game's version.
enum { MATCH_TEXT_FORMAT = 1 };
std::string snapshotToText(const MatchSnapshot& snapshot, int now);

// Reads a snapshot written by snapshotToText. Returns 1 and fills `out`,
// or 0 with a short reason in `why` (out is then unchanged) for text that
// is cut short, damaged, of another format, or a position the rules could
// never reach: two cars on one node, a deck that is not a deal of six each
// of 1..5 and five 6s with some played, a winner who has not finished...
int snapshotFromText(const std::string& text, int now, MatchSnapshot& out, std::string& why);
