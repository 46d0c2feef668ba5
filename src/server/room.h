#pragma once
#include "game/match_snapshot.h"
#include "game/strong_computer.h"
#include "protocol/protocol_messages.h"

#include <string>
#include <vector>

// One room: up to three people in seats, watchers, and the match they
// play, kept as a snapshot between the room's turns on the rules.
//
// What drives a seat in a match:
//   a person holds it and is connected (or gone less than the away time) -> the person
//   a person holds it, gone past the away time, another person connected -> the computer
//   nobody holds it (never did, or the person left)                        -> the computer
// A change of driver waits while the computer has chosen a move and not
// yet made it, so that every draw it takes ends in a move.

enum RoomPhase { RoomLobby, RoomPlaying, RoomOver };

struct RoomSeat {
    std::string tokenHash; // "" when no person holds the seat
    int open = 1;          // a person may join it: free in the lobby, or left in a match
    int connection = -1;   // the holder's connection, -1 while away
    long long awaySince = 0; // hub time at which the holder's connection went
};

// A move or a pass, as a match's record keeps it.
struct RecordEntry {
    int seat;
    int pass;                  // 1: the seat passed
    int card, value, from, to; // a move: hand slot, card value, nodes
    int computer;              // 1: the standard computer made it (it drew once for it),
                               // 2: the strong one (it draws nothing), 0: a person
};

// The record's mark for a move the computer makes for `seat` now.
int computerMark(int seat);

struct Room {
    std::string code;
    std::string computer = "standard";
    RoomPhase phase = RoomLobby;
    int matchNumber = 0; // the room's matches so far
    int turn = 0;        // moves and passes since this match began
    RoomSeat seats[SEAT_COUNT];
    MatchSnapshot snapshot;
    std::string startState;          // the deck generator at this match's start (text)
    int firstSeat = 0;               // the seat that moved first in this match
    std::vector<RecordEntry> record; // this match's moves and passes
    LastMove last;
    std::vector<int> members;        // connections in the room, seated or watching
    long long lastActive = 0;        // hub time of the last message or change
    long long turnStarted = 0;       // hub time at which the seat to move got its turn
    long long wakeAt = -1;           // hub time of its next step on the clock, -1 for none
    // A strong seat's choice while it is being thought out, a share a
    // tick; the room's step for the choice waits until it is complete.
    std::shared_ptr<StrongThinking> thinking;
    long long thinkingDue = -1;      // when the choice falls due, -1 when nothing is being thought
};

// Who drives each seat now, given who is connected: 1 for the computer.
// `awayMs` is how long a person may be gone before the computer drives.
void seatDrivers(const Room& room, long long now, long long awayMs, int computer[SEAT_COUNT]);

// The room's match goes live (restoreSnapshot) and is kept again
// (takeSnapshot) around each of these; they work on the live match.
void restoreRoomMatch(const Room& room);
void keepRoomMatch(Room& room);

// Gives the live match's seats to their drivers, unless the computer is
// between its choice and its move.
void applySeatDrivers(const int computer[SEAT_COUNT]);

// Deals a new match on the live match from 624 secure random words and
// notes its start in the room. Returns 0 if no randomness could be had.
int dealRoomMatch(Room& room, const int computer[SEAT_COUNT], int now);

// One frame of the rule steps at `now` (the clock must read `now`),
// recording a move or a pass it made. Returns 1 if it changed the match:
// a move, a pass, the end. The server runs frames until one changes
// nothing, telling the room after each that did.
int stepRoomMatch(Room& room, int now);

// A person's move on the live match: 1 if it was a legal move of the
// seat to move (made and recorded), 0 otherwise (nothing changes).
int personMove(Room& room, int card, int node);

// The state message of the room as it stands (the live match when the
// room is in a match: restore it first).
RoomState describeRoom(const Room& room, long long now, long long awayMs);

// The record entry as a line of text, and back (for the store).
std::string recordEntryText(const RecordEntry& e);
int recordEntryFromText(const std::string& text, RecordEntry& e);

// Plays a match again from its start and record on the live match.
// Returns 1 when every entry was a legal move or a pass in turn.
int replayRoomMatch(const std::string& startState, int firstSeat, const std::vector<RecordEntry>& record, int now);
