#include "online/online_session.h"

#include "online/online_keep.h"
#include "util/clock.h"

const char versionLine[] = "This game and the server are different versions";

namespace {

void sendText(OnlineSession& s, const std::string& text)
{
    s.transport.send(s.transport.self, text);
}

void connect(OnlineSession& s)
{
    const int now = clockTicks();
    s.phase = SessionConnecting;
    s.since = now;
    s.lastHeard = now;
    s.welcomed = 0;
    s.transport.open(s.transport.self, s.aim == AimCreate ? serverUrl(s.server) : roomUrl(s.server, s.room));
}

void closeConnection(OnlineSession& s)
{
    if (s.transport.close)
        s.transport.close(s.transport.self);
}

// Gives up: the connection closed, `line` for the person.
void fail(OnlineSession& s, const std::string& line)
{
    closeConnection(s);
    s.phase = SessionFailed;
    s.line = line;
    s.moveSent = 0;
}

// The connection is gone (`why` for a person): tried again when the
// session has been in its room, else given up.
void dropped(OnlineSession& s, const std::string& why)
{
    closeConnection(s);
    if (!s.inRoom && s.aim != AimResume) {
        fail(s, why);
        return;
    }
    // Back with the seat's token, or as what it was (a watcher joins again).
    s.aim = s.token.empty() ? AimJoin : AimResume;
    s.phase = SessionReconnecting;
    s.retryAt = ticksAfter(clockTicks(), reconnectDelayMs(s, s.retries));
    s.retries++;
    s.line = "Connection lost: reconnecting...";
}

void forgetRoom(OnlineSession& s)
{
    s.room.clear();
    s.token.clear();
    s.seat = -1;
    s.inRoom = 0;
    s.haveState = 0;
    s.state = RoomState();
    s.moveSent = 0;
}

// The address as a person reads it in a line.
std::string shownServer(const OnlineSession& s)
{
    return serverUrl(s.server);
}

void onMessage(OnlineSession& s, const std::string& text)
{
    ServerMessage m;
    std::string why;
    if (!readServerMessage(text, m, why)) {
        if (!s.welcomed)
            fail(s, "The server at " + shownServer(s) + " does not answer as a Vantrel room server");
        else
            s.line = "The server sent something this game cannot read";
        return;
    }
    switch (m.type) {
    case ServerWelcome:
        if (m.protocol != PROTOCOL_VERSION) {
            fail(s, versionLine);
            return;
        }
        s.welcomed = 1;
        s.pingAt = ticksAfter(clockTicks(), PING_EVERY_MS);
        keepServer(s.server);
        if (s.aim == AimCreate)
            sendText(s, createMessage(s.computer));
        else if (s.aim == AimJoin)
            sendText(s, joinMessage(s.room));
        else
            sendText(s, resumeMessage(s.room, s.token));
        break;
    case ServerJoined:
        s.room = m.room;
        s.seat = m.seat;
        s.token = m.seat >= 0 ? m.token : "";
        s.phase = SessionInRoom;
        s.inRoom = 1;
        s.retries = 0;
        s.freshState = 1;
        s.line.clear();
        if (s.seat >= 0 && !s.token.empty()) {
            KeptSeat kept;
            kept.server = s.server;
            kept.room = s.room;
            kept.token = s.token;
            kept.seat = s.seat;
            keepSeat(kept);
        }
        break;
    case ServerState:
        s.state = m.state;
        s.haveState = 1;
        // A move on its way is told by the turn: another turn, it was made
        // (or the turn went by); the same turn in the first state after a
        // reconnection, it was lost with the old connection.
        if (s.moveSent && (m.state.match != s.moveMatch || m.state.turn != s.moveTurn || s.freshState))
            s.moveSent = 0;
        s.freshState = 0;
        break;
    case ServerError:
        s.errorCode = m.code;
        if (m.code == "protocol") {
            fail(s, versionLine);
            return;
        }
        if (s.phase != SessionInRoom) {
            // Asking for the room failed. A room that is gone or a token
            // that holds no seat there leaves nothing to come back to; over
            // a limit or a full disk, a seat held is tried again later.
            if (m.code == "bad-token" || m.code == "no-room") {
                forgetSeat();
                forgetRoom(s);
                fail(s, serverErrorLine(m.code));
            } else {
                dropped(s, serverErrorLine(m.code));
            }
            return;
        }
        s.line = serverErrorLine(m.code);
        // The move was not made (stale: a state follows): the person
        // chooses again.
        s.moveSent = 0;
        break;
    case ServerPong:
        break;
    }
}

void onEvent(OnlineSession& s, const TransportEvent& e)
{
    switch (e.type) {
    case TransportOpened:
        if (s.phase == SessionConnecting) {
            s.phase = SessionHello;
            sendText(s, helloMessage());
        }
        break;
    case TransportText:
        s.lastHeard = clockTicks();
        onMessage(s, e.text);
        break;
    case TransportClosed:
        if (e.code == 4002)
            fail(s, versionLine);
        else if (e.code == 4001) {
            // Another window of this device (or another device with the
            // link and the token) took the seat over: it is that one's now,
            // and the settings that both read stay as they are.
            fail(s, "This seat is being played on another connection now");
            forgetRoom(s);
        }
        else
            dropped(s, "The server at " + shownServer(s) + " closed the connection");
        break;
    case TransportFailed:
        dropped(s, "Cannot reach the server at " + shownServer(s) + ": " + e.text);
        break;
    }
}

bool connected(const OnlineSession& s)
{
    return s.phase == SessionInRoom;
}

} // namespace

void startSession(OnlineSession& s, const Transport& transport, std::uint32_t seed)
{
    s = OnlineSession();
    s.transport = transport;
    s.spread.seed(seed);
}

void createRoom(OnlineSession& s, const ServerAddress& server, const std::string& computer)
{
    closeConnection(s);
    forgetRoom(s);
    s.server = server;
    s.aim = AimCreate;
    s.computer = computer;
    s.retries = 0;
    s.line.clear();
    connect(s);
}

void joinRoom(OnlineSession& s, const ServerAddress& server, const std::string& room)
{
    closeConnection(s);
    forgetRoom(s);
    s.server = server;
    s.aim = AimJoin;
    s.room = room;
    s.retries = 0;
    s.line.clear();
    connect(s);
}

void resumeSeat(OnlineSession& s, const ServerAddress& server, const std::string& room, const std::string& token,
                int seat)
{
    closeConnection(s);
    forgetRoom(s);
    s.server = server;
    s.aim = AimResume;
    s.room = room;
    s.token = token;
    s.seat = seat;
    s.retries = 0;
    s.line.clear();
    connect(s);
}

void runSession(OnlineSession& s)
{
    TransportEvent e;
    if (!s.transport.poll)
        return;
    // A session that fails or drops stops reading the old connection.
    while ((s.phase == SessionConnecting || s.phase == SessionHello || s.phase == SessionInRoom) &&
           s.transport.poll(s.transport.self, e))
        onEvent(s, e);
    // With no connection of ours open, the transport only finishes what it
    // was left (a leave, a close) and has nothing to tell.
    if (s.phase == SessionOffline || s.phase == SessionFailed || s.phase == SessionReconnecting)
        while (s.transport.poll(s.transport.self, e)) {
        }

    const int now = clockTicks();
    switch (s.phase) {
    case SessionConnecting:
    case SessionHello:
        if (ticksSince(now, s.since) >= CONNECT_MOST_MS)
            dropped(s, "The server at " + shownServer(s) + " does not answer");
        break;
    case SessionInRoom:
        if (ticksSince(now, s.lastHeard) >= SILENT_MOST_MS)
            dropped(s, "The server stopped answering");
        else if (ticksSince(now, s.pingAt) >= 0) {
            sendText(s, pingMessage());
            s.pingAt = ticksAfter(now, PING_EVERY_MS);
        }
        break;
    case SessionReconnecting:
        if (ticksSince(now, s.retryAt) >= 0)
            connect(s);
        break;
    default:
        break;
    }
}

int startMatch(OnlineSession& s)
{
    if (!connected(s) || s.seat < 0 || !s.haveState || s.state.phase != "lobby")
        return 0;
    return s.transport.send(s.transport.self, startMessage());
}

int myTurn(const OnlineSession& s)
{
    return connected(s) && s.haveState && !s.moveSent && s.seat >= 0 && s.state.phase == "playing" &&
           s.state.current == s.seat && !s.state.seats[s.seat].computer && !s.state.moves.empty();
}

int sendMove(OnlineSession& s, int card, int node)
{
    if (!myTurn(s))
        return 0;
    if (!s.transport.send(s.transport.self, moveMessage(s.state.match, s.state.turn, card, node)))
        return 0;
    s.moveSent = 1;
    s.moveMatch = s.state.match;
    s.moveTurn = s.state.turn;
    return 1;
}

int playAgain(OnlineSession& s)
{
    if (!connected(s) || s.seat < 0 || !s.haveState || s.state.phase != "over")
        return 0;
    return s.transport.send(s.transport.self, againMessage());
}

void leaveRoom(OnlineSession& s)
{
    if (connected(s))
        sendText(s, leaveMessage());
    closeConnection(s);
    if (!s.token.empty())
        forgetSeat();
    forgetRoom(s);
    s.phase = SessionOffline;
    s.line.clear();
}

void endSession(OnlineSession& s)
{
    closeConnection(s);
    s.phase = SessionOffline;
}

void reconnectNow(OnlineSession& s)
{
    const int now = clockTicks();
    if (s.phase == SessionReconnecting)
        s.retryAt = now;
    if (s.phase == SessionInRoom) {
        // The connection may have died unseen (a phone asleep): a ping now,
        // and without an answer soon it counts as dropped.
        sendText(s, pingMessage());
        s.pingAt = ticksAfter(now, PING_EVERY_MS);
        const int deadline = ticksAfter(now, CONNECT_MOST_MS - SILENT_MOST_MS);
        if (ticksSince(s.lastHeard, deadline) > 0)
            s.lastHeard = deadline;
    }
}

int reconnectDelayMs(OnlineSession& s, int retries)
{
    int full = RECONNECT_FIRST_MS;
    for (int k = 0; k < retries && full < RECONNECT_MOST_MS; k++)
        full *= 2;
    if (full > RECONNECT_MOST_MS)
        full = RECONNECT_MOST_MS;
    const int half = full / 2;
    return half + static_cast<int>(s.spread.nextU32() % static_cast<std::uint32_t>(full - half + 1));
}

std::string serverErrorLine(const std::string& code)
{
    static const struct {
        const char* code;
        const char* line;
    } lines[] = {
        {"protocol", versionLine},
        {"bad-message", "The server did not understand this game's message"},
        {"no-room", "There is no room with that code (it may have closed)"},
        {"bad-token", "This device no longer holds a seat in that room"},
        {"not-your-turn", "It is not your turn"},
        {"illegal", "That move cannot be made"},
        {"stale", "That move came too late: the match had moved on"},
        {"too-many", "The server is busy: try again in a minute"},
        {"not-now", "That cannot be done now"},
        {"unavailable", "The server could not keep that: try again"},
    };
    for (const auto& l : lines)
        if (code == l.code)
            return l.line;
    return "The server refused (" + code.substr(0, 24) + ")";
}
