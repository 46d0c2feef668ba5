#pragma once
#include "protocol/protocol_messages.h"

// What a state message says of the live match (the rules' players and
// match): the seat to move, the cars, the hand of the seat to move, every
// legal move it has (hand slot by hand slot, each card's destinations in
// the rules' order, as the game marks them) and the winner. Fills those
// fields of `out` and leaves the room's own (room, phase, seats, turn,
// last) alone. Changes nothing in the live match.
void describeLiveMatch(RoomState& out);
