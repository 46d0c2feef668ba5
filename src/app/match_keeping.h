#pragma once

// Keeping the running match between runs (the record: game/kept_match.h;
// where: platform/match_store.h). A pass of the main loop, frame by frame:
//
//   start-up, a record kept       openKeptMatch: the game opens in that
//                                 match as it was at its last move
//   start-up, a record refused    one line on stderr with the reason, the
//                                 record set aside, the menu as usual
//   start-up, "fresh"             (--new, the page's #new) the menu; the
//                                 record stays as it is
//   start-up, another game holds  the menu, with a notice that the match
//   the lock                      is open elsewhere; this game never writes
//                                 or forgets the record
//   a pass that started a match,  keepMatchAfterPass writes the record,
//   moved or passed               after the frame has been presented
//   a pass that left the match    the record this run wrote (or opened) is
//   (Escape, Leave match, its     forgotten
//   end)
//   the record cannot be written  one line on stderr and a notice in the
//                                 match, once a run; the game plays on and
//                                 tries again at the next move

// After the normal start-up, in phase Menu.
void openKeptMatch(int fresh);

// Last in every pass of the main loop.
void keepMatchAfterPass();

// The notices, as the screens show them.
extern const char* const matchOpenElsewhereNotice;
extern const char* const matchNotKeptNotice;
