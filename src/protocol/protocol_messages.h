#pragma once
#include <string>
#include <vector>

// Protocol 1 between a room server and its clients (the game, a bot, the
// tests): JSON text frames, each an object with a "type". docs/protocol.md
// is the contract; this is the one place that reads and writes it.

enum { PROTOCOL_VERSION = 1, MAX_FRAME_BYTES = 4096 };

// ---- What a client sends -------------------------------------------------

enum ClientMessageType {
    ClientHello,
    ClientCreate,
    ClientJoin,
    ClientResume,
    ClientStart,
    ClientMove,
    ClientAgain,
    ClientLeave,
    ClientPing,
};

struct ClientMessage {
    ClientMessageType type = ClientPing;
    int protocol = 0;          // hello
    std::string computer;      // create: "standard" when not given
    std::string room;          // join, resume: as typed (see normaliseRoomCode)
    std::string token;         // resume
    int match = 0, turn = 0;   // move: the match and turn it was chosen in
    int card = 0, node = 0;    // move: hand slot 0..2, destination node
};

// Reads one frame from a client. Returns 1, or 0 with a short message
// saying what is wrong (the server answers "bad-message").
int readClientMessage(const std::string& text, ClientMessage& out, std::string& why);

std::string helloMessage();
std::string createMessage(const std::string& computer);
std::string joinMessage(const std::string& room);
std::string resumeMessage(const std::string& room, const std::string& token);
std::string startMessage();
std::string moveMessage(int match, int turn, int card, int node);
std::string againMessage();
std::string leaveMessage();
std::string pingMessage();

// ---- What the server sends -----------------------------------------------

struct SeatView {
    int person = 0;    // a person holds the seat
    int connected = 0; // ...and is connected now
    int computer = 0;  // the computer drives it now
};

struct CarView {
    int node, lap, refuelled;
    int cards; // unplayed cards left in its usable range
};

struct MoveOption {
    int card; // hand slot 0..2
    int node;
};

// The last move or pass; `seat` -1 for none (a match's start, the lobby).
struct LastMove {
    int seat = -1;
    int pass = 0;
    int card = 0, value = 0, from = 0, to = 0;
};

struct RoomState {
    std::string room;
    std::string phase = "lobby"; // "lobby", "playing", "over"
    int match = 0;               // the room's matches so far
    int turn = 0;                // moves and passes since this match began
    int current = -1;            // the seat to move; -1 in the lobby
    SeatView seats[3];
    std::vector<CarView> cars;   // three in a match, none in the lobby
    std::vector<int> hand;       // the values of the hand of the seat to move, 0 for none
    std::vector<MoveOption> moves; // every legal move of the seat to move
    int winner = 0;              // 0, or the first finisher's seat + 1
    LastMove last;
};

std::string welcomeMessage();
// seat -1: a watcher, and no token is sent.
std::string joinedMessage(const std::string& room, int seat, const std::string& token);
std::string errorMessage(const std::string& code, const std::string& message);
std::string pongMessage();
std::string stateMessage(const RoomState& state);

enum ServerMessageType { ServerWelcome, ServerJoined, ServerState, ServerError, ServerPong };

struct ServerMessage {
    ServerMessageType type = ServerPong;
    int protocol = 0;                  // welcome
    std::string room;                  // joined
    int seat = -1;                     // joined
    std::string token;                 // joined (a seat's holder only)
    RoomState state;                   // state
    std::string code, message;         // error
};

// Reads one frame from a server. Returns 1, or 0 with a reason.
int readServerMessage(const std::string& text, ServerMessage& out, std::string& why);

// ---- Room codes ----------------------------------------------------------

// The letters of room codes: no 0, 1, I or O to mistake for each other.
extern const char roomCodeLetters[]; // 32 letters and digits

// A code as typed ("abcd-efgh 2", "ABCDEFGH2") in the form codes are made
// in: upper case, separators (spaces, '-', '.', '_') dropped. Returns "" when
// anything else is in it or it is not ROOM_CODE_LENGTH long.
enum { ROOM_CODE_LENGTH = 9 };
std::string normaliseRoomCode(const std::string& typed);
