#pragma once
// What online play remembers between runs, in the game's settings
// (util/settings.h):
//
//   key                 value
//   online.server       the last room server the game talked to (ws://HOST:PORT/ws)
//   online.room         the room of the seat this device holds in a running
//                       online match, "" for none
//   online.room.server  that room's server
//   online.seat         that seat, 0 to 2
//   online.token        that seat's token (32 hexadecimal digits)
//
// The seat is kept when the server gives it and forgotten on leaving the
// room or when the server says the token holds no seat (or the room is
// gone). Each change is written at once.
#include "online/online_address.h"

#include <string>

struct KeptSeat {
    ServerAddress server;
    std::string room;
    std::string token;
    int seat = -1;
};

// 1 and the seat when this device holds one (every part of it readable).
int keptSeat(KeptSeat& out);
void keepSeat(const KeptSeat& seat);
void forgetSeat();

// 1 and the last server, when one is kept.
int keptServer(ServerAddress& out);
void keepServer(const ServerAddress& server);
