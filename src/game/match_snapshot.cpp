/*
 * Copies every seat, the match state and the deck generator into a snapshot and back into the live
 * match; restoring then adds one to matchChangeCount.
 */
#include "game/match_snapshot.h"

void takeSnapshot(MatchSnapshot& out)
{
    for (int k = 0; k < SEAT_COUNT; k++)
        out.players[k] = players[k];
    out.match = match;
    out.deckRng = deckRng;
}

void restoreSnapshot(const MatchSnapshot& in)
{
    for (int k = 0; k < SEAT_COUNT; k++)
        players[k] = in.players[k];
    match = in.match;
    deckRng = in.deckRng;
    noteMatchChange();
}
