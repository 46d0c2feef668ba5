/*
 * Turns protocol frames into ClientMessage and ServerMessage values and back. Each reader parses
 * through readTyped, branches on the "type" text and pulls fields with small helpers that share
 * one why string and keep only the first problem, so a frame is refused whole whenever why ends up
 * non-empty. The reader's output is written only on success. Each writer builds a member list and
 * passes it through frame, which sorts the names and writes compact JSON.
 */
#include "protocol/protocol_messages.h"

#include "protocol/json_value.h"

#include <cctype>
#include <climits>

// normaliseRoomCode accepts only these characters, compared after upper-casing.
const char roomCodeLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// The integer field `name` of `j` within [low, high]; 0 when missing,
// mistyped or out of range, and `why` says which.
static int intField(const JsonValue& j, const char* name, int low, int high, std::string& why)
{
    const JsonValue* v = jsonMember(j, name);
    if (!v || v->kind != JsonInteger) {
        // Only the first failure is kept in why: later fields are still read but do not overwrite
        // the message. The 0 returned is a filler, and callers learn of failure from why.
        if (why.empty())
            why = std::string("\"") + name + "\" must be a whole number";
        return 0;
    }
    // The range is checked on the 64-bit value before the cast, so even the INT_MIN..INT_MAX
    // bounds keep the cast to int exact.
    if (v->integer < low || v->integer > high) {
        if (why.empty())
            why = std::string("\"") + name + "\" is out of range";
        return 0;
    }
    return static_cast<int>(v->integer);
}

static std::string stringField(const JsonValue& j, const char* name, size_t maxLength, std::string& why)
{
    const JsonValue* v = jsonMember(j, name);
    // maxLength counts bytes of UTF-8, not characters.
    if (!v || v->kind != JsonString || v->text.size() > maxLength) {
        if (why.empty())
            why = std::string("\"") + name + "\" must be a short text";
        return "";
    }
    return v->text;
}

// A frame as a JSON object with a text "type": the object and its type,
// or 0 with why. Frames are read without exceptions, and every field is
// checked for its type before use.
static int readTyped(const std::string& text, JsonValue& j, std::string& t, std::string& why)
{
    // why is cleared here, so the helpers' first-failure test starts fresh for each frame.
    why.clear();
    if (!readJson(text, j) || j.kind != JsonObject) {
        why = "not a JSON object";
        return 0;
    }
    const JsonValue* type = jsonMember(j, "type");
    if (!type || type->kind != JsonString) {
        why = "no \"type\"";
        return 0;
    }
    t = type->text;
    return 1;
}

int readClientMessage(const std::string& text, ClientMessage& out, std::string& why)
{
    JsonValue j;
    std::string t;
    if (!readTyped(text, j, t, why))
        return 0;
    ClientMessage m;
    if (t == "hello") {
        m.type = ClientHello;
        m.protocol = intField(j, "protocol", INT_MIN, INT_MAX, why);
    } else if (t == "create") {
        m.type = ClientCreate;
        // computer is optional and defaults to "standard"; when present it must still be a text of
        // at most 32 bytes.
        m.computer = jsonMember(j, "computer") ? stringField(j, "computer", 32, why) : "standard";
    } else if (t == "join") {
        m.type = ClientJoin;
        m.room = stringField(j, "room", 64, why);
    } else if (t == "resume") {
        m.type = ClientResume;
        m.room = stringField(j, "room", 64, why);
        m.token = stringField(j, "token", 128, why);
    } else if (t == "start") {
        m.type = ClientStart;
    } else if (t == "move") {
        m.type = ClientMove;
        m.match = intField(j, "match", 0, INT_MAX, why);
        m.turn = intField(j, "turn", 0, INT_MAX, why);
        // card is a hand slot 0..2 and node is 0..95, the same ranges that readState checks in a
        // state frame.
        m.card = intField(j, "card", 0, 2, why);
        m.node = intField(j, "node", 0, 95, why);
    } else if (t == "again") {
        m.type = ClientAgain;
    } else if (t == "leave") {
        m.type = ClientLeave;
    } else if (t == "ping") {
        m.type = ClientPing;
    } else {
        // The type is echoed cut to 32 bytes, which may split a character; frame mends that if the
        // reason is later written into a frame.
        why = "unknown type \"" + t.substr(0, 32) + "\"";
        return 0;
    }
    if (!why.empty())
        return 0;
    // m is filled apart from out, so a refused frame leaves out unchanged.
    out = m;
    return 1;
}

// Every frame is written through here: a text cut inside a character (a
// client's unknown type, say) is mended rather than thrown about.
static std::string frame(std::vector<JsonMember> members) { return writeJson(jsonObject(std::move(members))); }

// Frames that carry nothing but their type: start, again, leave, ping and pong.
static std::string typed(const char* type) { return frame({ { "type", jsonString(type) } }); }

// Members come out sorted by name rather than in the order listed, so a hello is written as
// {"protocol":…,"type":"hello"}.
std::string helloMessage() { return frame({ { "type", jsonString("hello") }, { "protocol", jsonInteger(PROTOCOL_VERSION) } }); }
std::string createMessage(const std::string& computer)
{
    return frame({ { "type", jsonString("create") }, { "computer", jsonString(computer) } });
}
std::string joinMessage(const std::string& room) { return frame({ { "type", jsonString("join") }, { "room", jsonString(room) } }); }
std::string resumeMessage(const std::string& room, const std::string& token)
{
    return frame({ { "type", jsonString("resume") }, { "room", jsonString(room) }, { "token", jsonString(token) } });
}
std::string startMessage() { return typed("start"); }
std::string moveMessage(int match, int turn, int card, int node)
{
    return frame({ { "type", jsonString("move") }, { "match", jsonInteger(match) }, { "turn", jsonInteger(turn) },
                   { "card", jsonInteger(card) }, { "node", jsonInteger(node) } });
}
std::string againMessage() { return typed("again"); }
std::string leaveMessage() { return typed("leave"); }
std::string pingMessage() { return typed("ping"); }

std::string welcomeMessage() { return frame({ { "type", jsonString("welcome") }, { "protocol", jsonInteger(PROTOCOL_VERSION) } }); }

std::string joinedMessage(const std::string& room, int seat, const std::string& token)
{
    std::vector<JsonMember> j = { { "type", jsonString("joined") }, { "room", jsonString(room) }, { "seat", jsonInteger(seat) } };
    // Only a seat of 0 or above gets a token, and readServerMessage reads one only in that case,
    // so writer and reader agree.
    if (seat >= 0)
        j.push_back({ "token", jsonString(token) });
    return frame(std::move(j));
}

std::string errorMessage(const std::string& code, const std::string& message)
{
    return frame({ { "type", jsonString("error") }, { "code", jsonString(code) }, { "message", jsonString(message) } });
}

std::string pongMessage() { return typed("pong"); }

std::string stateMessage(const RoomState& s)
{
    // The int flags become JSON booleans by testing them against 0.
    JsonValue seats = jsonArray();
    for (const SeatView& seat : s.seats)
        seats.items.push_back(jsonObject({ { "person", jsonBool(seat.person != 0) },
                                           { "connected", jsonBool(seat.connected != 0) },
                                           { "computer", jsonBool(seat.computer != 0) } }));
    JsonValue cars = jsonArray();
    for (const CarView& car : s.cars)
        cars.items.push_back(jsonObject({ { "node", jsonInteger(car.node) }, { "lap", jsonInteger(car.lap) },
                                          { "refuelled", jsonBool(car.refuelled != 0) }, { "cards", jsonInteger(car.cards) } }));
    JsonValue hand = jsonArray();
    for (int card : s.hand)
        hand.items.push_back(jsonInteger(card));
    JsonValue moves = jsonArray();
    for (const MoveOption& move : s.moves)
        moves.items.push_back(jsonObject({ { "card", jsonInteger(move.card) }, { "node", jsonInteger(move.node) } }));
    // last stays JsonNull, written as null, while s.last.seat is negative. A pass carries only
    // seat and pass, and readState tells the two forms apart by whether "pass" is present.
    JsonValue last;
    if (s.last.seat >= 0) {
        if (s.last.pass)
            last = jsonObject({ { "seat", jsonInteger(s.last.seat) }, { "pass", jsonBool(true) } });
        else
            last = jsonObject({ { "seat", jsonInteger(s.last.seat) }, { "card", jsonInteger(s.last.card) },
                                { "value", jsonInteger(s.last.value) }, { "from", jsonInteger(s.last.from) },
                                { "to", jsonInteger(s.last.to) } });
    }
    return frame({
        { "type", jsonString("state") },   { "room", jsonString(s.room) },      { "phase", jsonString(s.phase) },
        { "match", jsonInteger(s.match) }, { "turn", jsonInteger(s.turn) },     { "current", jsonInteger(s.current) },
        { "seats", std::move(seats) },     { "cars", std::move(cars) },         { "hand", std::move(hand) },
        { "moves", std::move(moves) },     { "winner", jsonInteger(s.winner) }, { "last", std::move(last) },
    });
}

// ---- Reading what the server sends (the game, bots, tests) ---------------

static int boolField(const JsonValue& j, const char* name, std::string& why)
{
    const JsonValue* v = jsonMember(j, name);
    if (!v || v->kind != JsonBool) {
        if (why.empty())
            why = std::string("\"") + name + "\" must be true or false";
        return 0;
    }
    return v->boolean ? 1 : 0;
}

// A missing, mistyped or too-long list gives a shared empty vector, so callers loop over nothing
// without a separate test; the reference into j lasts as long as j does.
static const std::vector<JsonValue>& arrayField(const JsonValue& j, const char* name, size_t maxSize, std::string& why)
{
    static const std::vector<JsonValue> empty;
    const JsonValue* v = jsonMember(j, name);
    if (!v || v->kind != JsonArray || v->items.size() > maxSize) {
        if (why.empty())
            why = std::string("\"") + name + "\" must be a short list";
        return empty;
    }
    return v->items;
}

static void readState(const JsonValue& j, RoomState& s, std::string& why)
{
    s.room = stringField(j, "room", 64, why);
    s.phase = stringField(j, "phase", 16, why);
    // Tested only while why is empty, so an earlier error is not replaced.
    if (why.empty() && s.phase != "lobby" && s.phase != "playing" && s.phase != "over")
        why = "unknown phase";
    s.match = intField(j, "match", 0, INT_MAX, why);
    s.turn = intField(j, "turn", 0, INT_MAX, why);
    s.current = intField(j, "current", -1, 2, why);
    s.winner = intField(j, "winner", 0, 3, why);
    const std::vector<JsonValue>& seats = arrayField(j, "seats", 3, why);
    // arrayField already refuses more than 3 seats, so this demands exactly 3.
    if (why.empty() && seats.size() != 3)
        why = "a state has three seats";
    for (size_t k = 0; k < seats.size() && k < 3 && why.empty(); k++) {
        if (seats[k].kind != JsonObject) {
            why = "a seat must be an object";
            break;
        }
        s.seats[k].person = boolField(seats[k], "person", why);
        s.seats[k].connected = boolField(seats[k], "connected", why);
        s.seats[k].computer = boolField(seats[k], "computer", why);
    }
    const std::vector<JsonValue>& cars = arrayField(j, "cars", 3, why);
    s.cars.clear();
    // Each list stops at its first item of the wrong kind; the items before it are kept, but why
    // is set, so the frame is refused anyway.
    for (const JsonValue& car : cars) {
        if (car.kind != JsonObject) {
            if (why.empty())
                why = "a car must be an object";
            break;
        }
        CarView c;
        c.node = intField(car, "node", 0, 95, why);
        c.lap = intField(car, "lap", -1, 3, why);
        c.refuelled = boolField(car, "refuelled", why);
        c.cards = intField(car, "cards", 0, 35, why);
        s.cars.push_back(c);
    }
    const std::vector<JsonValue>& hand = arrayField(j, "hand", 3, why);
    s.hand.clear();
    for (const JsonValue& v : hand) {
        if (v.kind != JsonInteger || v.integer < 0 || v.integer > 6) {
            if (why.empty())
                why = "a hand card must be 0..6";
            break;
        }
        s.hand.push_back(static_cast<int>(v.integer));
    }
    const std::vector<JsonValue>& moves = arrayField(j, "moves", 15, why);
    s.moves.clear();
    for (const JsonValue& move : moves) {
        if (move.kind != JsonObject) {
            if (why.empty())
                why = "a move must be an object";
            break;
        }
        MoveOption m;
        m.card = intField(move, "card", 0, 2, why);
        m.node = intField(move, "node", 0, 95, why);
        s.moves.push_back(m);
    }
    // last is reset first, so a null "last" leaves the defaults.
    s.last = LastMove();
    const JsonValue* last = jsonMember(j, "last");
    // "last" must be present: a missing member is an error, while null means there is no last
    // move.
    if (!last || (last->kind != JsonNull && last->kind != JsonObject)) {
        if (why.empty())
            why = "\"last\" must be null or an object";
    } else if (last->kind == JsonObject) {
        s.last.seat = intField(*last, "seat", 0, 2, why);
        if (jsonMember(*last, "pass")) {
            s.last.pass = boolField(*last, "pass", why);
        } else {
            s.last.card = intField(*last, "card", 0, 2, why);
            s.last.value = intField(*last, "value", 1, 6, why);
            s.last.from = intField(*last, "from", 0, 95, why);
            s.last.to = intField(*last, "to", 0, 95, why);
        }
    }
}

// Reads server frames the way readClientMessage reads client ones, with a state frame checked
// field by field in readState.
int readServerMessage(const std::string& text, ServerMessage& out, std::string& why)
{
    JsonValue j;
    std::string t;
    if (!readTyped(text, j, t, why))
        return 0;
    ServerMessage m;
    if (t == "welcome") {
        m.type = ServerWelcome;
        m.protocol = intField(j, "protocol", INT_MIN, INT_MAX, why);
    } else if (t == "joined") {
        m.type = ServerJoined;
        m.room = stringField(j, "room", 64, why);
        // Seat -1 is accepted, and then no token is expected.
        m.seat = intField(j, "seat", -1, 2, why);
        if (m.seat >= 0)
            m.token = stringField(j, "token", 128, why);
    } else if (t == "state") {
        m.type = ServerState;
        readState(j, m.state, why);
    } else if (t == "error") {
        m.type = ServerError;
        m.code = stringField(j, "code", 64, why);
        m.message = stringField(j, "message", 1024, why);
    } else if (t == "pong") {
        m.type = ServerPong;
    } else {
        why = "unknown type \"" + t.substr(0, 32) + "\"";
        return 0;
    }
    if (!why.empty())
        return 0;
    out = m;
    return 1;
}

// Spaces, dashes, dots and underscores are dropped and letters are upper-cased, so "ab-cd" becomes
// "ABCD". Any other character, or more than ROOM_CODE_LENGTH kept characters, gives "", and so
// does a result that is too short.
std::string normaliseRoomCode(const std::string& typed)
{
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '.' || c == '_')
            continue;
        // The cast to unsigned char keeps toupper defined for bytes above 0x7F.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bool known = false;
        for (const char* l = roomCodeLetters; *l; l++)
            known |= *l == upper;
        // Testing the length before appending refuses the code at its first extra character
        // instead of building a long string.
        if (!known || code.size() >= ROOM_CODE_LENGTH)
            return "";
        code += upper;
    }
    return code.size() == ROOM_CODE_LENGTH ? code : "";
}
