#pragma once
// One device's part in an online room: the connection to the room
// server, the seat it holds and the last state of the room. Driven from
// the game's frame: runSession() once a frame does everything that is due
// and never waits. Time is the game's clock (util/clock.h).
//
//   phase                 what goes on
//   SessionOffline        nothing: not started, or left the room
//   SessionConnecting     the transport is opening the connection
//   SessionHello          open: hello sent, then create, join or resume
//   SessionInRoom         joined: a seat (or watching), states coming in
//   SessionReconnecting   the connection dropped; the next try at retryAt
//   SessionFailed         given up; `line` says why
//
// A dropped connection is tried again after about 1, 2, 4, 8 and then
// every 15 seconds, each wait drawn between half of that and all of it so
// that the players of a restarted server do not all come back at once;
// at once when reconnectNow() is called (the network is back). A session
// that has never been in its room does not try again, unless it resumes a
// seat kept from an earlier run: the person sees why and chooses. A server of another protocol version, or the seat
// taken over by another connection, ends the trying for good.
//
// A move is sent once. The session remembers the match and turn it was
// sent in until a state of another turn shows it made, or an error or
// the first state after a reconnection shows it was not: only then may
// the person choose again. It is never sent a second time by itself.
#include "online/online_address.h"
#include "online/transport.h"
#include "protocol/protocol_messages.h"
#include "util/mersenne_twister.h"

#include <cstdint>
#include <string>

enum SessionPhase {
    SessionOffline,
    SessionConnecting,
    SessionHello,
    SessionInRoom,
    SessionReconnecting,
    SessionFailed,
};

// What the session asks for once the server has said welcome.
enum SessionAim { AimCreate, AimJoin, AimResume };

enum {
    RECONNECT_FIRST_MS = 1000,
    RECONNECT_MOST_MS = 15000,
    PING_EVERY_MS = 20000,
    CONNECT_MOST_MS = 10000, // opening and the hello, before the try counts as failed
    SILENT_MOST_MS = 50000,  // nothing at all heard (two pings unanswered): the connection is dead
};

struct OnlineSession {
    Transport transport;
    SessionPhase phase = SessionOffline;
    ServerAddress server;

    SessionAim aim = AimCreate;
    std::string computer = "standard"; // create: the computer of the free seats

    std::string room;  // once joined, or the room to join or resume
    int seat = -1;     // -1: no seat (watching)
    std::string token; // the seat's, when it has one
    int inRoom = 0;    // has been in the room: a drop is tried again

    int haveState = 0;
    RoomState state; // the room's last state
    int freshState = 0; // the next state is the first on this connection

    int moveSent = 0;  // a move is on its way: chosen in moveMatch, moveTurn
    int moveMatch = 0, moveTurn = 0;

    std::string line;      // for a person: what went wrong, "" when all is well
    std::string errorCode; // the last error's code from the server

    int since = 0;     // when this connection was opened
    int lastHeard = 0; // the last frame from the server
    int pingAt = 0;    // the next ping
    int retryAt = 0;   // SessionReconnecting: when to try again
    int retries = 0;   // drops since the session was last in its room
    int welcomed = 0;  // the server said welcome on this connection

    MersenneTwister spread{1}; // the waits' random part: the session's own
};

// A session on `transport` (the caller's, which outlives it), its waits
// drawn from `seed`.
void startSession(OnlineSession& s, const Transport& transport, std::uint32_t seed);

// Connects and asks for a room: a new one, a seat in one, or the seat of
// a token this device kept.
void createRoom(OnlineSession& s, const ServerAddress& server, const std::string& computer);
void joinRoom(OnlineSession& s, const ServerAddress& server, const std::string& room);
void resumeSeat(OnlineSession& s, const ServerAddress& server, const std::string& room, const std::string& token,
                int seat);

// Everything that is due now: the transport's events, the server's
// messages, pings, the next try.
void runSession(OnlineSession& s);

// What a person does in the room. Each returns 1 when it was sent, 0 when
// it cannot be now (not connected, not this seat's turn, a move already on
// its way).
int startMatch(OnlineSession& s);
int sendMove(OnlineSession& s, int card, int node);
int playAgain(OnlineSession& s);

// Leaves the room: the seat goes to the computer and is forgotten here.
void leaveRoom(OnlineSession& s);
// Closes the connection and keeps the seat (the game is quitting).
void endSession(OnlineSession& s);
// The network is back, or the page is seen again: a drop is tried again
// now instead of at retryAt, and a connection that looks open is checked
// with a ping that must be answered within CONNECT_MOST_MS.
void reconnectNow(OnlineSession& s);

// 1 when the person of this session may choose a move now.
int myTurn(const OnlineSession& s);

// The wait before try number `retries` (0: the first after a drop),
// drawn from the session's generator.
int reconnectDelayMs(OnlineSession& s, int retries);

// A line for a person for each of the server's error codes.
std::string serverErrorLine(const std::string& code);

// The line for a server of another protocol version.
extern const char versionLine[];
