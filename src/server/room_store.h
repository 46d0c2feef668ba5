#pragma once
#include "server/room.h"

#include <string>
#include <vector>

// Rooms kept in one SQLite file (WAL), so that a server killed at any
// moment and started again on the same file has them all back. Every
// change is committed before anybody is told of it:
//
//   rooms    code, computer, phase, match and turn counts, the seats (token
//            hashes, never tokens), the match as a snapshot, the last move
//   matches  room, match number, the rules' version, the deck generator's
//            state at the start and the seat that moved first
//   moves    room, match, turn, the move or pass
//
// synchronous=NORMAL survives a killed process; FULL (fullSync) a power
// cut as well, at the cost of a flush per change.

struct RoomStore;

RoomStore* storeOpen(const std::string& path, int fullSync, std::string& why);
void storeClose(RoomStore* store);

// Writes the room as it stands, its match's start when `newMatch`, and the
// record entries from `fromEntry` on, in one transaction. `wallSeconds` is
// the time of day, for removing idle rooms after a restart; `now` the
// clock the match's times are read on. Returns 0 with
// a reason when nothing was written.
int storeSaveRoom(RoomStore* store, const Room& room, int newMatch, size_t fromEntry, int now, long long wallSeconds, std::string& why);
int storeRemoveRoom(RoomStore* store, const std::string& code, std::string& why);

// A kept room as read back: everything but the connections. `idleSeconds`
// is how long before `wallSeconds` it was last saved.
struct KeptRoom {
    Room room;
    long long idleSeconds;
};

// Every kept room, its snapshot read on a clock that reads `now`. A room
// whose record is damaged is left out and named in `why` (the others load).
int storeLoadRooms(RoomStore* store, int now, long long wallSeconds, std::vector<KeptRoom>& out, std::string& why);

// The rules' version every match is stored with.
extern const char rulesVersion[];
