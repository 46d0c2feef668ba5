#include "protocol/protocol_messages.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <climits>

using nlohmann::json;

const char roomCodeLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// Frames are parsed without exceptions: what is not JSON comes back as a
// discarded value, and every field is checked for its type before use.
static json parseObject(const std::string& text)
{
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return json();
    return j;
}

// The integer field `name` of `j` within [low, high]; 0 when missing,
// mistyped or out of range, and `why` says which.
static int intField(const json& j, const char* name, int low, int high, std::string& why)
{
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) {
        if (why.empty())
            why = std::string("\"") + name + "\" must be a whole number";
        return 0;
    }
    const long long v = it->get<long long>();
    if (v < low || v > high) {
        if (why.empty())
            why = std::string("\"") + name + "\" is out of range";
        return 0;
    }
    return static_cast<int>(v);
}

static std::string stringField(const json& j, const char* name, size_t maxLength, std::string& why)
{
    auto it = j.find(name);
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().size() > maxLength) {
        if (why.empty())
            why = std::string("\"") + name + "\" must be a short text";
        return "";
    }
    return it->get<std::string>();
}

// A frame as a JSON object with a text "type": the object and its type,
// or 0 with why.
static int readTyped(const std::string& text, json& j, std::string& t, std::string& why)
{
    why.clear();
    j = parseObject(text);
    if (j.is_null()) {
        why = "not a JSON object";
        return 0;
    }
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
        why = "no \"type\"";
        return 0;
    }
    t = type->get<std::string>();
    return 1;
}

int readClientMessage(const std::string& text, ClientMessage& out, std::string& why)
{
    json j;
    std::string t;
    if (!readTyped(text, j, t, why))
        return 0;
    ClientMessage m;
    if (t == "hello") {
        m.type = ClientHello;
        m.protocol = intField(j, "protocol", INT_MIN, INT_MAX, why);
    } else if (t == "create") {
        m.type = ClientCreate;
        m.computer = j.contains("computer") ? stringField(j, "computer", 32, why) : "standard";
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
        m.card = intField(j, "card", 0, 2, why);
        m.node = intField(j, "node", 0, 95, why);
    } else if (t == "again") {
        m.type = ClientAgain;
    } else if (t == "leave") {
        m.type = ClientLeave;
    } else if (t == "ping") {
        m.type = ClientPing;
    } else {
        why = "unknown type \"" + t.substr(0, 32) + "\"";
        return 0;
    }
    if (!why.empty())
        return 0;
    out = m;
    return 1;
}

// Every frame is written through here: a text cut inside a character (a
// client's unknown type, say) is mended rather than thrown about.
static std::string frame(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

static std::string typed(const char* type) { return frame(json{ { "type", type } }); }

std::string helloMessage() { return frame(json{ { "type", "hello" }, { "protocol", PROTOCOL_VERSION } }); }
std::string createMessage(const std::string& computer) { return frame(json{ { "type", "create" }, { "computer", computer } }); }
std::string joinMessage(const std::string& room) { return frame(json{ { "type", "join" }, { "room", room } }); }
std::string resumeMessage(const std::string& room, const std::string& token)
{
    return frame(json{ { "type", "resume" }, { "room", room }, { "token", token } });
}
std::string startMessage() { return typed("start"); }
std::string moveMessage(int match, int turn, int card, int node)
{
    return frame(json{ { "type", "move" }, { "match", match }, { "turn", turn }, { "card", card }, { "node", node } });
}
std::string againMessage() { return typed("again"); }
std::string leaveMessage() { return typed("leave"); }
std::string pingMessage() { return typed("ping"); }

std::string welcomeMessage() { return frame(json{ { "type", "welcome" }, { "protocol", PROTOCOL_VERSION } }); }

std::string joinedMessage(const std::string& room, int seat, const std::string& token)
{
    json j = { { "type", "joined" }, { "room", room }, { "seat", seat } };
    if (seat >= 0)
        j["token"] = token;
    return frame(j);
}

std::string errorMessage(const std::string& code, const std::string& message)
{
    return frame(json{ { "type", "error" }, { "code", code }, { "message", message } });
}

std::string pongMessage() { return typed("pong"); }

std::string stateMessage(const RoomState& s)
{
    json seats = json::array();
    for (const SeatView& seat : s.seats)
        seats.push_back({ { "person", seat.person != 0 }, { "connected", seat.connected != 0 }, { "computer", seat.computer != 0 } });
    json cars = json::array();
    for (const CarView& car : s.cars)
        cars.push_back({ { "node", car.node }, { "lap", car.lap }, { "refuelled", car.refuelled != 0 }, { "cards", car.cards } });
    json moves = json::array();
    for (const MoveOption& move : s.moves)
        moves.push_back({ { "card", move.card }, { "node", move.node } });
    json last = nullptr;
    if (s.last.seat >= 0) {
        if (s.last.pass)
            last = { { "seat", s.last.seat }, { "pass", true } };
        else
            last = { { "seat", s.last.seat }, { "card", s.last.card }, { "value", s.last.value }, { "from", s.last.from }, { "to", s.last.to } };
    }
    json j = {
        { "type", "state" },     { "room", s.room },   { "phase", s.phase },    { "match", s.match },
        { "turn", s.turn },      { "current", s.current }, { "seats", seats },  { "cars", cars },
        { "hand", s.hand },      { "moves", moves },   { "winner", s.winner },  { "last", last },
    };
    return frame(j);
}

// ---- Reading what the server sends (the game, bots, tests) ---------------

static int boolField(const json& j, const char* name, std::string& why)
{
    auto it = j.find(name);
    if (it == j.end() || !it->is_boolean()) {
        if (why.empty())
            why = std::string("\"") + name + "\" must be true or false";
        return 0;
    }
    return it->get<bool>() ? 1 : 0;
}

static const json& arrayField(const json& j, const char* name, size_t maxSize, std::string& why)
{
    static const json empty = json::array();
    auto it = j.find(name);
    if (it == j.end() || !it->is_array() || it->size() > maxSize) {
        if (why.empty())
            why = std::string("\"") + name + "\" must be a short list";
        return empty;
    }
    return *it;
}

static void readState(const json& j, RoomState& s, std::string& why)
{
    s.room = stringField(j, "room", 64, why);
    s.phase = stringField(j, "phase", 16, why);
    if (why.empty() && s.phase != "lobby" && s.phase != "playing" && s.phase != "over")
        why = "unknown phase";
    s.match = intField(j, "match", 0, INT_MAX, why);
    s.turn = intField(j, "turn", 0, INT_MAX, why);
    s.current = intField(j, "current", -1, 2, why);
    s.winner = intField(j, "winner", 0, 3, why);
    const json& seats = arrayField(j, "seats", 3, why);
    if (why.empty() && seats.size() != 3)
        why = "a state has three seats";
    for (size_t k = 0; k < seats.size() && k < 3 && why.empty(); k++) {
        if (!seats[k].is_object()) {
            why = "a seat must be an object";
            break;
        }
        s.seats[k].person = boolField(seats[k], "person", why);
        s.seats[k].connected = boolField(seats[k], "connected", why);
        s.seats[k].computer = boolField(seats[k], "computer", why);
    }
    const json& cars = arrayField(j, "cars", 3, why);
    s.cars.clear();
    for (const json& car : cars) {
        if (!car.is_object()) {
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
    const json& hand = arrayField(j, "hand", 3, why);
    s.hand.clear();
    for (const json& v : hand) {
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 6) {
            if (why.empty())
                why = "a hand card must be 0..6";
            break;
        }
        s.hand.push_back(v.get<int>());
    }
    const json& moves = arrayField(j, "moves", 15, why);
    s.moves.clear();
    for (const json& move : moves) {
        if (!move.is_object()) {
            if (why.empty())
                why = "a move must be an object";
            break;
        }
        MoveOption m;
        m.card = intField(move, "card", 0, 2, why);
        m.node = intField(move, "node", 0, 95, why);
        s.moves.push_back(m);
    }
    s.last = LastMove();
    auto last = j.find("last");
    if (last == j.end() || (!last->is_null() && !last->is_object())) {
        if (why.empty())
            why = "\"last\" must be null or an object";
    } else if (last->is_object()) {
        s.last.seat = intField(*last, "seat", 0, 2, why);
        if (last->contains("pass")) {
            s.last.pass = boolField(*last, "pass", why);
        } else {
            s.last.card = intField(*last, "card", 0, 2, why);
            s.last.value = intField(*last, "value", 1, 6, why);
            s.last.from = intField(*last, "from", 0, 95, why);
            s.last.to = intField(*last, "to", 0, 95, why);
        }
    }
}

int readServerMessage(const std::string& text, ServerMessage& out, std::string& why)
{
    json j;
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

std::string normaliseRoomCode(const std::string& typed)
{
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '.' || c == '_')
            continue;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bool known = false;
        for (const char* l = roomCodeLetters; *l; l++)
            known |= *l == upper;
        if (!known || code.size() >= ROOM_CODE_LENGTH)
            return "";
        code += upper;
    }
    return code.size() == ROOM_CODE_LENGTH ? code : "";
}
