/*
 * Drives one player's session on the server through a TestClient. enter connects, exchanges hello
 * for welcome, sends a create, join or resume message and waits for joined and the first state,
 * keeping room, seat and token. next turns each received frame into a ServerMessage and records
 * every state it sees; nextState and nextError build on it. playToTheEnd steps several such
 * clients through a match in lockstep, sending the first offered move for a human seat and
 * checking that all clients received the same state.
 */
#include "room_client.h"

bool RoomClient::send(const std::string& text)
{
    // A failure copies the TestClient's error, so callers need to read only this one error field.
    if (!client.sendText(text)) {
        error = client.error;
        return false;
    }
    return true;
}

bool RoomClient::next(ServerMessage& out, int timeoutMs)
{
    std::string frame, why;
    if (!client.receive(frame, timeoutMs)) {
        error = client.error;
        return false;
    }
    // Reset first, so no field of an earlier message survives into this one.
    out = ServerMessage();
    if (!readServerMessage(frame, out, why)) {
        error = "unreadable frame (" + why + "): " + frame;
        return false;
    }
    // Every state that passes through becomes the last known state, including ones read inside
    // enter or nextError.
    if (out.type == ServerState)
        state = out.state;
    return true;
}

bool RoomClient::nextState(int timeoutMs)
{
    ServerMessage m;
    // Skips any message that is neither a state nor an error, such as a pong. Each wait has its
    // own timeout, so the total wait can exceed timeoutMs.
    do {
        if (!next(m, timeoutMs))
            return false;
        if (m.type == ServerError) {
            error = "error " + m.code + ": " + m.message;
            return false;
        }
    } while (m.type != ServerState);
    return true;
}

bool RoomClient::nextError(const std::string& code, int timeoutMs)
{
    ServerMessage m;
    if (!next(m, timeoutMs))
        return false;
    if (m.type != ServerError || m.code != code) {
        error = "expected the error " + code;
        return false;
    }
    return true;
}

bool RoomClient::enter(int port, const std::string& message, const std::string& path)
{
    ClientOptions options;
    options.path = path;
    if (!client.connect(port, options)) {
        error = "connect: " + client.error;
        return false;
    }
    ServerMessage m;
    if (!send(helloMessage()) || !next(m))
        return false;
    if (m.type != ServerWelcome) {
        error = "no welcome";
        return false;
    }
    if (!send(message) || !next(m))
        return false;
    if (m.type != ServerJoined) {
        error = m.type == ServerError ? "error " + m.code + ": " + m.message : "no joined";
        return false;
    }
    room = m.room;
    seat = m.seat;
    // A joined message without a token keeps any token already held.
    if (!m.token.empty())
        token = m.token;
    return nextState();
}

static bool sameState(const RoomState& a, const RoomState& b)
{
    // Compares only these fields and each car's node and lap. The move list and seat details are
    // not compared.
    if (a.match != b.match || a.turn != b.turn || a.phase != b.phase || a.current != b.current ||
        a.cars.size() != b.cars.size() || a.winner != b.winner || a.hand != b.hand)
        return false;
    for (size_t k = 0; k < a.cars.size(); k++)
        if (a.cars[k].node != b.cars[k].node || a.cars[k].lap != b.cars[k].lap)
            return false;
    return true;
}

bool playToTheEnd(std::vector<RoomClient*> clients, int maxStates, std::string& why, int stopAtTurn)
{
    for (int n = 0; n < maxStates; n++) {
        // Copied, because the nextState calls below overwrite clients[0]->state.
        const RoomState s = clients[0]->state;
        if (s.phase == "over" || (stopAtTurn >= 0 && s.turn >= stopAtTurn))
            return true;
        // Only the client holding the current seat sends, and only for a human seat. For a
        // computer seat the loop just waits for the server's next state.
        if (s.phase == "playing" && !s.moves.empty())
            for (RoomClient* c : clients)
                if (c->seat == s.current && !s.seats[s.current].computer) {
                    const MoveOption& move = s.moves[0];
                    if (!c->send(moveMessage(s.match, s.turn, move.card, move.node))) {
                        why = "seat " + std::to_string(c->seat) + ": " + c->error;
                        return false;
                    }
                }
        // The next state reaches everyone, the same for all. A computer
        // moves about every 0.7 s.
        for (RoomClient* c : clients)
            if (!c->nextState(10000)) {
                why = "seat " + std::to_string(c->seat) + " at turn " + std::to_string(s.turn) + ": " + c->error;
                return false;
            }
        for (RoomClient* c : clients)
            if (!sameState(c->state, clients[0]->state)) {
                why = "seat " + std::to_string(c->seat) + " saw another state at turn " + std::to_string(s.turn);
                return false;
            }
    }
    why = "the match was not over after " + std::to_string(maxStates) + " states";
    return false;
}
