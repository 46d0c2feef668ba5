#include "server/hub.h"

#include "game/computer_opponent.h"
#include "game/input_state.h"
#include "game/strong_computer.h"
#include "protocol/protocol_messages.h"
#include "server/room.h"
#include "server/room_store.h"
#include "server/room_token.h"
#include "server/secure_random.h"
#include "util/clock.h"

#include <cstdio>
#include <ctime>
#include <deque>
#include <memory>
#include <set>
#include <unordered_map>

// Close codes the hub asks for (docs/protocol.md).
enum {
    CLOSE_REPLACED = 4001, // the seat was resumed on another connection
    CLOSE_PROTOCOL = 4002, // another protocol version
    CLOSE_NO_HELLO = 4003, // no hello in time
    CLOSE_FLOOD = 4004,    // far more messages than allowed
};

struct Connection {
    std::string address;
    int hello = 0;
    Room* room = nullptr;
    int seat = -1;
    double allowance = 0;    // messages it may still send now
    long long refilledAt = 0;
    long long warnedAt = -1; // when it was last told "too-many"
    int refused = 0;         // messages refused since then
    int closing = 0;         // asked to be closed: what it still sends is not read
};

struct AddressRecord {
    int connections = 0;
    std::deque<long long> roomsMade;   // hub times, the last hour's
    std::deque<long long> failedJoins; // the last minute's
};

struct Hub {
    HubLimits limits;
    RoomStore* store = nullptr;
    long long time = 0; // ms, never wraps: the sum of the clock's steps
    int lastNow = 0;
    int nextConnection = 1;
    std::unordered_map<int, Connection> connections;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
    std::unordered_map<std::string, AddressRecord> addresses;
    std::set<std::pair<long long, Room*>> wakes;
    std::set<std::pair<long long, Room*>> thinkers; // by the time their choice falls due
    std::set<std::pair<long long, int>> helloDeadlines;
    long long nextSweep = 0;
    std::vector<HubOutput> outbox;
};

enum { SWEEP_MS = 60000, HOUR_MS = 3600000, MINUTE_MS = 60000 };

// The hub's own time from the server's clock: the clock may wrap, the
// hub's time only grows.
static long long hubTime(Hub& h, int now)
{
    const int step = ticksSince(now, h.lastNow);
    if (step > 0)
        h.time += step;
    h.lastNow = now;
    return h.time;
}

static long long wallSeconds() { return static_cast<long long>(std::time(nullptr)); }
static long long awayMs(const Hub& h) { return h.limits.awaySeconds * 1000LL; }

static void send(Hub& h, int connection, const std::string& text) { h.outbox.push_back(HubOutput{ connection, text, 0 }); }
static void closeConnection(Hub& h, int connection, int code)
{
    auto it = h.connections.find(connection);
    if (it != h.connections.end())
        it->second.closing = 1;
    h.outbox.push_back(HubOutput{ connection, "", code });
}
static void sendError(Hub& h, int connection, const char* code, const std::string& message)
{
    send(h, connection, errorMessage(code, message));
}

static void broadcast(Hub& h, const Room& room, const std::string& text)
{
    for (int member : room.members)
        send(h, member, text);
}

// ---- Rooms on the clock --------------------------------------------------

static void schedule(Hub& h, Room& room, long long at)
{
    if (room.wakeAt == at)
        return;
    if (room.wakeAt >= 0)
        h.wakes.erase({ room.wakeAt, &room });
    room.wakeAt = at;
    if (at >= 0)
        h.wakes.insert({ at, &room });
}

static void planThinking(Hub& h, Room& room, long long due)
{
    if (room.thinkingDue == due)
        return;
    if (room.thinkingDue >= 0)
        h.thinkers.erase({ room.thinkingDue, &room });
    room.thinkingDue = due;
    if (due >= 0)
        h.thinkers.insert({ due, &room });
}

// The view on which the strong computer's seat to move is to choose, while
// that choice is still to come in this turn, its turn evaluated or not yet
// (after a move or a pass the next frame evaluates it): a hand found
// playable chooses with no passes counted; a hand without a move passes,
// and its view needs no thinking. Returns 0 for any other seat or moment.
static int strongChoiceAhead(StrongView& view)
{
    const Player& seat = players[match.currentPlayer];
    if (match.phase != PickCard || match.selectedHandSlot != -1 || !seat.isComputer ||
        seat.computerKind != ComputerStrong)
        return 0;
    view = viewOfLiveMatch();
    view.passCount = 0;
    return 1;
}

// With the room's match live: 1 while a strong seat's choice to come still
// has thinking left, the room's thinking then on its view (the rule steps
// wait for it). The thinking of a choice made is dropped.
static int thinkingLeft(Room& room)
{
    StrongView view;
    if (!strongChoiceAhead(view)) {
        room.thinking.reset();
        return 0;
    }
    if (!room.thinking)
        room.thinking = newStrongThinking();
    return thinkStrong(*room.thinking, view, 0) > 0;
}

// When the choice of the seat to move falls due, as the computer's delays
// count it (at the latest now + 1).
static long long choiceDue(const Hub& h, int now)
{
    const long long due = h.time + ticksSince(ticksAfter(match.phaseStartTime, COMPUTER_CHOICE_DELAY), now) + 1;
    return due > h.time ? due : h.time + 1;
}

static void earliest(long long& at, long long candidate)
{
    if (candidate >= 0 && (at < 0 || candidate < at))
        at = candidate;
}

// When the room's match next has something to do on the clock, with its
// match live. Nobody in the room: the match waits. A takeover or a turn
// timer whose time has passed has been acted on, or cannot be until
// somebody connects: only times still ahead count.
static void scheduleRoom(Hub& h, Room& room, int now)
{
    long long at = -1;
    long long thinkUntil = -1;
    if (room.phase == RoomPlaying && !room.members.empty()) {
        int dueAfter;
        if (thinkingLeft(room)) {
            thinkUntil = choiceDue(h, now); // the step waits for the thinking
        } else if (computerStepDueAfter(dueAfter)) {
            const long long due = h.time + ticksSince(dueAfter, now) + 1;
            earliest(at, due > h.time ? due : h.time + 1);
        }
        for (const RoomSeat& seat : room.seats)
            if (!seat.tokenHash.empty() && seat.connection == -1 && seat.awaySince + awayMs(h) > h.time)
                earliest(at, seat.awaySince + awayMs(h));
        const long long timeUp = room.turnStarted + h.limits.turnSeconds * 1000LL;
        if (h.limits.turnSeconds > 0 && !players[match.currentPlayer].isComputer && timeUp > h.time)
            earliest(at, timeUp);
    } else {
        room.thinking.reset();
    }
    planThinking(h, room, thinkUntil);
    schedule(h, room, at);
}

static std::string describe(Hub& h, const Room& room)
{
    return stateMessage(describeRoom(room, h.time, awayMs(h)));
}

// Gives the seats to their drivers; 1 if any changed hands.
static int driveSeats(Hub& h, Room& room)
{
    if (room.phase != RoomPlaying)
        return 0;
    int computer[SEAT_COUNT];
    seatDrivers(room, h.time, awayMs(h), computer);
    int before[SEAT_COUNT];
    for (int k = 0; k < SEAT_COUNT; k++)
        before[k] = players[k].isComputer;
    applySeatDrivers(computer);
    int changed = 0;
    for (int k = 0; k < SEAT_COUNT; k++)
        changed |= before[k] != players[k].isComputer;
    return changed;
}

// The frames of the rule steps until one changes nothing; the state after
// each change goes into `states`.
static void settle(Hub& h, Room& room, int now, std::vector<std::string>& states)
{
    const int turn = room.turn;
    while (room.members.size() && !thinkingLeft(room) && stepRoomMatch(room, now)) {
        driveSeats(h, room);
        states.push_back(describe(h, room));
    }
    if (room.turn != turn)
        room.turnStarted = h.time;
}

// Commits the room as it now stands: 1 when kept (or nothing keeps rooms).
static int commit(Hub& h, const Room& room, int newMatch, size_t fromEntry, int now)
{
    if (!h.store)
        return 1;
    std::string why;
    if (storeSaveRoom(h.store, room, newMatch, fromEntry, now, wallSeconds(), why))
        return 1;
    std::fprintf(stderr, "vantrel-server: room %s not saved: %s\n", room.code.c_str(), why.c_str());
    return 0;
}

// A change to a room and its match. `change` runs with the match live and
// answers REFUSED (the room is left as it was), UNCHANGED or CHANGED; then
// the rule steps run on, and when anything changed it is committed, and
// only then is anybody told. A change that cannot be kept is undone and
// `connection` (if any) hears so. Returns 1 when the change stands.
enum { REFUSED = -1, UNCHANGED = 0, CHANGED = 1 };

// The room as it was before a change; where it stands on the hub's clock
// is the hub's, and stays.
static void undoChange(Room& room, const Room& before)
{
    const long long wake = room.wakeAt, thinkingDue = room.thinkingDue;
    room = before;
    room.wakeAt = wake;
    room.thinkingDue = thinkingDue;
}

template <class Change>
static int changeRoom(Hub& h, Room& room, int connection, int now, Change change)
{
    Room before = room;
    const int matchBefore = room.matchNumber;
    const size_t entriesBefore = room.record.size();
    restoreRoomMatch(room);
    if (room.thinking)
        adoptStrongThinking(*room.thinking); // the choice, if it falls now, only finishes it
    std::vector<std::string> states;
    const int handedOver = driveSeats(h, room);
    if (handedOver)
        states.push_back(describe(h, room));
    int result = change(states);
    if (result == UNCHANGED && handedOver)
        result = CHANGED;
    if (result == REFUSED) {
        undoChange(room, before);
        return 0;
    }
    settle(h, room, now, states);
    keepRoomMatch(room);
    const int newMatch = room.matchNumber != matchBefore;
    const int dirty = result == CHANGED || newMatch || room.record.size() != entriesBefore;
    if (dirty && !commit(h, room, newMatch, newMatch ? 0 : entriesBefore, now)) {
        undoChange(room, before);
        if (connection > 0)
            sendError(h, connection, "unavailable", "the server could not keep that; try again");
        return 0;
    }
    if (dirty)
        room.lastActive = h.time;
    for (const std::string& state : states)
        broadcast(h, room, state);
    scheduleRoom(h, room, now);
    return 1;
}

// The room's own steps on the clock: the computer's moves, a seat the
// computer takes over or gives back, the turn timer.
static void advanceRoom(Hub& h, Room& room, int now)
{
    changeRoom(h, room, 0, now, [&](std::vector<std::string>& states) {
        int changed = driveSeats(h, room);
        if (changed)
            states.push_back(describe(h, room));
        const int seat = match.currentPlayer;
        const bool late = h.limits.turnSeconds > 0 && room.phase == RoomPlaying && !players[seat].isComputer &&
                          h.time - room.turnStarted >= h.limits.turnSeconds * 1000LL;
        if (late && match.phase == PickCard && match.turnEvaluated && match.passCount == 0) {
            // The seat's time is up: the computer moves for it this once,
            // now (the room's strong computer thinking the whole decision).
            players[seat].isComputer = 1;
            const MoveMade move =
                runComputerTurn(ticksAfter(match.phaseStartTime, COMPUTER_MOVE_DELAY + 1), STRONG_PLAYOUTS);
            players[seat].isComputer = 0;
            if (move.seat != -1) {
                room.record.push_back(RecordEntry{ move.seat, 0, move.handSlot, move.value, move.from, move.to,
                                                   computerMark(move.seat) });
                room.turn++;
                room.last = LastMove();
                room.last.seat = move.seat;
                room.last.card = move.handSlot;
                room.last.value = move.value;
                room.last.from = move.from;
                room.last.to = move.to;
                room.turnStarted = h.time;
                driveSeats(h, room);
                states.push_back(describe(h, room));
                changed = 1;
            }
        }
        return changed ? CHANGED : UNCHANGED; // the rule steps run on either way
    });
}

// ---- Connections ---------------------------------------------------------

static AddressRecord& addressOf(Hub& h, const Connection& c) { return h.addresses[c.address]; }

static void forgetOld(std::deque<long long>& times, long long now, long long window)
{
    while (!times.empty() && now - times.front() >= window)
        times.pop_front();
}

static void leaveRoom(Hub& h, int connection, Connection& c)
{
    Room* room = c.room;
    if (!room)
        return;
    for (size_t k = 0; k < room->members.size(); k++)
        if (room->members[k] == connection) {
            room->members.erase(room->members.begin() + static_cast<long>(k));
            break;
        }
    if (c.seat >= 0 && room->seats[c.seat].connection == connection) {
        room->seats[c.seat].connection = -1;
        room->seats[c.seat].awaySince = h.time;
    }
    c.room = nullptr;
    c.seat = -1;
}

Hub* hubCreate(const HubLimits& limits, RoomStore* store, int now, std::string& why)
{
    Hub* h = new Hub;
    h->limits = limits;
    h->store = store;
    h->lastNow = now;
    h->time = 0;
    h->nextSweep = SWEEP_MS;
    input = InputState(); // no pointer over the board: the rules' person seats wait for moves
    if (store) {
        std::vector<KeptRoom> kept;
        std::string damaged;
        if (!storeLoadRooms(store, now, wallSeconds(), kept, damaged)) {
            why = damaged;
            delete h;
            return nullptr;
        }
        if (!damaged.empty())
            std::fprintf(stderr, "vantrel-server: rooms left out: %s\n", damaged.c_str());
        for (KeptRoom& k : kept) {
            if (k.idleSeconds >= limits.idleRoomSeconds) {
                std::string ignored;
                storeRemoveRoom(store, k.room.code, ignored);
                continue;
            }
            auto room = std::make_unique<Room>(k.room);
            room->lastActive = -k.idleSeconds * 1000;
            room->turnStarted = 0;
            room->wakeAt = -1;
            for (RoomSeat& seat : room->seats) {
                seat.connection = -1;
                seat.awaySince = 0; // their away time counts from the restart
            }
            h->rooms[room->code] = std::move(room);
        }
    }
    return h;
}

void hubDestroy(Hub* hub) { delete hub; }

int hubOpen(Hub& h, const std::string& address, int now)
{
    hubTime(h, now);
    AddressRecord& a = h.addresses[address];
    if (a.connections >= h.limits.connectionsPerAddress)
        return -1;
    a.connections++;
    const int id = h.nextConnection++;
    Connection& c = h.connections[id];
    c.address = address;
    c.allowance = h.limits.messagesPerSecond;
    c.refilledAt = h.time;
    h.helloDeadlines.insert({ h.time + h.limits.helloSeconds * 1000LL, id });
    return id;
}

void hubClosed(Hub& h, int connection, int now)
{
    hubTime(h, now);
    auto it = h.connections.find(connection);
    if (it == h.connections.end())
        return;
    Connection& c = it->second;
    Room* room = c.room;
    leaveRoom(h, connection, c);
    AddressRecord& a = addressOf(h, c);
    a.connections--;
    if (a.connections <= 0 && a.roomsMade.empty() && a.failedJoins.empty())
        h.addresses.erase(c.address);
    h.connections.erase(it);
    if (room) {
        restoreRoomMatch(*room);
        broadcast(h, *room, describe(h, *room));
        scheduleRoom(h, *room, now);
    }
}

// ---- Messages ------------------------------------------------------------

static int tooManyFailedJoins(Hub& h, Connection& c, int connection)
{
    AddressRecord& a = addressOf(h, c);
    forgetOld(a.failedJoins, h.time, MINUTE_MS);
    if (static_cast<int>(a.failedJoins.size()) < h.limits.failedJoinsPerAddressPerMinute)
        return 0;
    sendError(h, connection, "too-many", "too many failed joins from this address; wait a minute");
    return 1;
}

static void failedJoin(Hub& h, Connection& c) { addressOf(h, c).failedJoins.push_back(h.time); }

static Room* findRoom(Hub& h, const std::string& typed)
{
    auto it = h.rooms.find(normaliseRoomCode(typed));
    return it == h.rooms.end() ? nullptr : it->second.get();
}

static void enterRoom(int connection, Connection& c, Room& room, int seat)
{
    c.room = &room;
    c.seat = seat;
    room.members.push_back(connection);
    if (seat >= 0)
        room.seats[seat].connection = connection;
}

static void onCreate(Hub& h, int connection, Connection& c, const ClientMessage& m, int now)
{
    if (m.computer != "standard" && m.computer != "strong") {
        sendError(h, connection, "bad-message", "unknown computer \"" + m.computer.substr(0, 32) + "\"");
        return;
    }
    AddressRecord& a = addressOf(h, c);
    forgetOld(a.roomsMade, h.time, HOUR_MS);
    if (static_cast<int>(a.roomsMade.size()) >= h.limits.roomsPerAddressPerHour ||
        static_cast<int>(h.rooms.size()) >= h.limits.maxRooms) {
        sendError(h, connection, "too-many", "no more rooms can be made now");
        return;
    }
    std::string code;
    do
        code = std::string(1, h.limits.processLetter) + secureRandomText(roomCodeLetters, 32, ROOM_CODE_LENGTH - 1);
    while (h.rooms.count(code));

    auto room = std::make_unique<Room>();
    room->code = code;
    room->computer = m.computer;
    const std::string token = makeSeatToken();
    room->seats[0].tokenHash = hashSeatToken(token);
    room->lastActive = h.time;
    if (!commit(h, *room, 0, 0, now)) {
        sendError(h, connection, "unavailable", "the server could not keep the room; try again");
        return;
    }
    a.roomsMade.push_back(h.time);
    Room& r = *room;
    h.rooms[code] = std::move(room);
    enterRoom(connection, c, r, 0);
    send(h, connection, joinedMessage(code, 0, token));
    broadcast(h, r, describe(h, r));
}

// The room a join or a resume names; null when there is none (a failed
// join, said) or the address has failed too often of late.
static Room* roomToEnter(Hub& h, int connection, Connection& c, const ClientMessage& m)
{
    if (tooManyFailedJoins(h, c, connection))
        return nullptr;
    Room* room = findRoom(h, m.room);
    if (!room) {
        failedJoin(h, c);
        sendError(h, connection, "no-room", "there is no room " + normaliseRoomCode(m.room));
    }
    return room;
}

static void onJoin(Hub& h, int connection, Connection& c, const ClientMessage& m, int now)
{
    Room* room = roomToEnter(h, connection, c, m);
    if (!room)
        return;
    int seat = -1;
    for (int k = 0; k < SEAT_COUNT && seat < 0; k++)
        if (room->seats[k].tokenHash.empty() && room->seats[k].open)
            seat = k;
    if (seat < 0) { // a watcher
        enterRoom(connection, c, *room, -1);
        send(h, connection, joinedMessage(room->code, -1, ""));
        restoreRoomMatch(*room);
        send(h, connection, describe(h, *room));
        scheduleRoom(h, *room, now);
        return;
    }
    const std::string token = makeSeatToken();
    // The seat is the joiner's (connected) from the change on, so that the
    // computer never takes it over in between.
    int joined = changeRoom(h, *room, connection, now, [&](std::vector<std::string>&) {
        room->seats[seat].tokenHash = hashSeatToken(token);
        room->seats[seat].connection = connection;
        room->seats[seat].open = 0;
        return CHANGED;
    });
    if (!joined)
        return;
    // Told after the commit: the joiner first, then everyone the state.
    enterRoom(connection, c, *room, seat);
    send(h, connection, joinedMessage(room->code, seat, token));
    restoreRoomMatch(*room);
    driveSeats(h, *room);
    keepRoomMatch(*room);
    broadcast(h, *room, describe(h, *room));
    scheduleRoom(h, *room, now);
}

static void onResume(Hub& h, int connection, Connection& c, const ClientMessage& m, int now)
{
    Room* room = roomToEnter(h, connection, c, m);
    if (!room)
        return;
    const std::string hash = hashSeatToken(m.token);
    int seat = -1;
    for (int k = 0; k < SEAT_COUNT; k++)
        if (sameTokenHash(hash, room->seats[k].tokenHash))
            seat = k;
    if (seat < 0) {
        failedJoin(h, c);
        sendError(h, connection, "bad-token", "that token holds no seat in this room");
        return;
    }
    const int older = room->seats[seat].connection;
    if (older != -1 && older != connection) {
        auto it = h.connections.find(older);
        if (it != h.connections.end())
            leaveRoom(h, older, it->second);
        closeConnection(h, older, CLOSE_REPLACED);
    }
    enterRoom(connection, c, *room, seat);
    send(h, connection, joinedMessage(room->code, seat, m.token));
    // The room as it stood, its holder back; then the computer gives the
    // seat back (after a move it has chosen) and what was due goes on.
    restoreRoomMatch(*room);
    broadcast(h, *room, describe(h, *room));
    advanceRoom(h, *room, now);
}

static void onStart(Hub& h, int connection, Connection& c, int now, int again)
{
    Room& room = *c.room;
    const RoomPhase wanted = again ? RoomOver : RoomLobby;
    if (c.seat < 0 || room.phase != wanted) {
        sendError(h, connection, "not-now", again ? "a new match starts only after the end, from a seat"
                                                  : "a match starts only from the lobby, from a seat");
        return;
    }
    changeRoom(h, room, connection, now, [&](std::vector<std::string>& states) {
        if (!again)
            for (RoomSeat& seat : room.seats)
                if (seat.tokenHash.empty())
                    seat.open = 0; // the computer's for this room's matches
        int computer[SEAT_COUNT];
        seatDrivers(room, h.time, awayMs(h), computer);
        if (!dealRoomMatch(room, computer, now))
            return REFUSED;
        room.turnStarted = h.time;
        states.push_back(describe(h, room));
        return CHANGED;
    });
}

static void onMove(Hub& h, int connection, Connection& c, const ClientMessage& m, int now)
{
    Room& room = *c.room;
    if (c.seat < 0 || room.phase != RoomPlaying) {
        sendError(h, connection, "not-now", "no match to move in, or no seat");
        return;
    }
    if (m.match != room.matchNumber || m.turn != room.turn) {
        sendError(h, connection, "stale", "that move was chosen in an earlier turn");
        restoreRoomMatch(room);
        send(h, connection, describe(h, room));
        return;
    }
    const char* refusal = nullptr;
    changeRoom(h, room, connection, now, [&](std::vector<std::string>& states) {
        if (match.currentPlayer != c.seat || players[c.seat].isComputer) {
            refusal = "not-your-turn";
            return REFUSED;
        }
        if (!personMove(room, m.card, m.node)) {
            refusal = "illegal";
            return REFUSED;
        }
        room.turnStarted = h.time;
        driveSeats(h, room);
        states.push_back(describe(h, room));
        return CHANGED;
    });
    if (refusal)
        sendError(h, connection, refusal,
                  refusal[0] == 'n' ? "it is another seat's turn" : "that card cannot go there now");
}

static void onLeave(Hub& h, int connection, Connection& c, int now)
{
    Room& room = *c.room;
    const int seat = c.seat;
    if (seat >= 0) {
        const int left = changeRoom(h, room, connection, now, [&](std::vector<std::string>& states) {
            room.seats[seat].tokenHash.clear();
            room.seats[seat].connection = -1;
            room.seats[seat].open = 1;
            driveSeats(h, room);
            states.push_back(describe(h, room));
            return CHANGED;
        });
        if (!left)
            return;
    }
    leaveRoom(h, connection, c);
    restoreRoomMatch(room);
    scheduleRoom(h, room, now);
}

// Allows messagesPerSecond a second, in a bucket that refills evenly.
static int allowMessage(Hub& h, int connection, Connection& c)
{
    const double rate = h.limits.messagesPerSecond;
    c.allowance += (h.time - c.refilledAt) * rate / 1000.0;
    if (c.allowance > rate)
        c.allowance = rate;
    c.refilledAt = h.time;
    if (c.allowance >= 1) {
        c.allowance -= 1;
        return 1;
    }
    if (c.warnedAt < 0 || h.time - c.warnedAt >= 1000) {
        c.warnedAt = h.time;
        c.refused = 0;
        sendError(h, connection, "too-many", "more than " + std::to_string(h.limits.messagesPerSecond) + " messages a second");
    }
    if (++c.refused > 5 * h.limits.messagesPerSecond)
        closeConnection(h, connection, CLOSE_FLOOD);
    return 0;
}

void hubText(Hub& h, int connection, const std::string& text, int now)
{
    hubTime(h, now);
    auto it = h.connections.find(connection);
    if (it == h.connections.end())
        return;
    Connection& c = it->second;
    if (c.closing || !allowMessage(h, connection, c))
        return;
    ClientMessage m;
    std::string why;
    if (text.size() > MAX_FRAME_BYTES)
        why = "a frame may hold at most 4096 bytes";
    if (!why.empty() || !readClientMessage(text, m, why)) {
        sendError(h, connection, "bad-message", why);
        return;
    }
    if (!c.hello && m.type != ClientHello) {
        sendError(h, connection, "bad-message", "say hello first");
        return;
    }
    if (c.room)
        c.room->lastActive = h.time;
    switch (m.type) {
    case ClientHello:
        if (c.hello) {
            sendError(h, connection, "not-now", "hello was said already");
        } else if (m.protocol != PROTOCOL_VERSION) {
            sendError(h, connection, "protocol", "this server speaks protocol " + std::to_string(PROTOCOL_VERSION));
            closeConnection(h, connection, CLOSE_PROTOCOL);
        } else {
            c.hello = 1;
            send(h, connection, welcomeMessage());
        }
        return;
    case ClientPing:
        send(h, connection, pongMessage());
        return;
    case ClientCreate:
    case ClientJoin:
    case ClientResume:
        if (c.room) {
            sendError(h, connection, "not-now", "this connection is in a room already");
            return;
        }
        if (m.type == ClientCreate)
            onCreate(h, connection, c, m, now);
        else if (m.type == ClientJoin)
            onJoin(h, connection, c, m, now);
        else
            onResume(h, connection, c, m, now);
        return;
    default:
        break;
    }
    if (!c.room) {
        sendError(h, connection, "not-now", "join a room first");
        return;
    }
    switch (m.type) {
    case ClientStart: onStart(h, connection, c, now, 0); break;
    case ClientAgain: onStart(h, connection, c, now, 1); break;
    case ClientMove: onMove(h, connection, c, m, now); break;
    case ClientLeave: onLeave(h, connection, c, now); break;
    default: break;
    }
}

void hubBinary(Hub& h, int connection, int now)
{
    hubTime(h, now);
    auto it = h.connections.find(connection);
    if (it == h.connections.end() || it->second.closing || !allowMessage(h, connection, it->second))
        return;
    sendError(h, connection, "bad-message", "frames are JSON text");
}

// ---- The clock -----------------------------------------------------------

static void sweepIdleRooms(Hub& h)
{
    const long long idleMs = h.limits.idleRoomSeconds * 1000LL;
    for (auto it = h.rooms.begin(); it != h.rooms.end();) {
        Room& room = *it->second;
        if (room.members.empty() && h.time - room.lastActive >= idleMs) {
            std::string why;
            if (h.store && !storeRemoveRoom(h.store, room.code, why))
                std::fprintf(stderr, "vantrel-server: room %s not removed: %s\n", room.code.c_str(), why.c_str());
            schedule(h, room, -1);
            planThinking(h, room, -1);
            it = h.rooms.erase(it);
        } else {
            ++it;
        }
    }
}

void hubTick(Hub& h, int now)
{
    hubTime(h, now);
    while (!h.helloDeadlines.empty() && h.helloDeadlines.begin()->first <= h.time) {
        const int connection = h.helloDeadlines.begin()->second;
        h.helloDeadlines.erase(h.helloDeadlines.begin());
        auto it = h.connections.find(connection);
        if (it != h.connections.end() && !it->second.hello) {
            sendError(h, connection, "bad-message", "no hello within " + std::to_string(h.limits.helloSeconds) + " s");
            closeConnection(h, connection, CLOSE_NO_HELLO);
        }
    }
    // The strong seats' thinking, a share of it, the earliest due first.
    // A room whose thinking is complete waits for its choice to fall due
    // (or steps now, when it is late).
    int budget = HUB_THINKING_SLICE;
    while (budget > 0 && !h.thinkers.empty()) {
        const long long due = h.thinkers.begin()->first;
        Room& room = *h.thinkers.begin()->second;
        budget -= thinkStrongFor(*room.thinking, budget);
        if (budget > 0) { // complete
            planThinking(h, room, -1);
            schedule(h, room, room.wakeAt >= 0 && room.wakeAt < due ? room.wakeAt : due);
        }
    }
    // Rooms due now, each once: a room may come back for a later time.
    std::vector<Room*> due;
    while (!h.wakes.empty() && h.wakes.begin()->first <= h.time) {
        Room* room = h.wakes.begin()->second;
        schedule(h, *room, -1);
        due.push_back(room);
    }
    for (Room* room : due) {
        advanceRoom(h, *room, now);
        restoreRoomMatch(*room);
        scheduleRoom(h, *room, now);
    }
    if (h.time >= h.nextSweep) {
        h.nextSweep = h.time + SWEEP_MS;
        sweepIdleRooms(h);
    }
}

int hubNextTick(const Hub& h, int now)
{
    const long long at0 = h.time + ticksSince(now, h.lastNow);
    if (!h.thinkers.empty())
        return 0; // thinking to do
    long long at = h.nextSweep;
    if (!h.wakes.empty())
        earliest(at, h.wakes.begin()->first);
    if (!h.helloDeadlines.empty())
        earliest(at, h.helloDeadlines.begin()->first);
    const long long wait = at - at0;
    return static_cast<int>(wait < 0 ? 0 : wait > 0x7FFFFFFF ? 0x7FFFFFFF : wait);
}

std::vector<HubOutput> hubTakeOutput(Hub& h)
{
    std::vector<HubOutput> out;
    out.swap(h.outbox);
    return out;
}

int hubRoomCount(const Hub& h) { return static_cast<int>(h.rooms.size()); }
int hubConnectionCount(const Hub& h) { return static_cast<int>(h.connections.size()); }
