#pragma once
#include "protocol/protocol_messages.h"

// A room's match on the match screen. The room's server plays the match;
// its states are written here into the rules' records (players, match),
// so that the match screen, the pointer, the keys and the sounds work on
// it as on a match played here. A person's chosen move goes to the server
// (turn.h's handOffMove) and comes back as the next state.
//
//   state                               the records
//   "lobby", or one that does not fit   left alone (0 returned for the
//   the board                           latter)
//   "playing", a turn not seen last     every car on its node, gliding
//                                       there (placed there at a match's
//                                       first state), laps and fuel; the
//                                       seat to move with its hand on top of
//                                       its column and its other unplayed
//                                       cards behind; the playable cards
//                                       from the listed moves; PickCard
//                                       stamped, so the hand slides in; the
//                                       lap or fuel message of the move that
//                                       led to it
//   the turn seen last                  nothing (a state is sent again
//                                       after a reconnection), unless the
//                                       records are in phase Menu: then as
//                                       a new turn
//   "over"                              as "playing", then GameOver with
//                                       the winner
//
// Every seat counts as a computer's here, so the pointer and keys leave
// it alone, except `mySeat` on its turn while `mayChoose`. At the end the
// seats the computer drove count as computers ("(AI)" by the winner).
// Returns 1 when the state fits.
int mirrorRoomState(const RoomState& state, int mySeat, int mayChoose);

// Forgets the turn seen last: the next state is taken whole.
void forgetMirroredState();

// The listed destinations of hand slot `slot` (none for -1), in the
// rules' order, into match.destinations, where the pointer and the keys
// mark them.
void mirrorDestinations(const RoomState& state, int slot);
