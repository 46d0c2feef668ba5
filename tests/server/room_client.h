#pragma once
// A person in a room of a real vantrel-server, for the tests that play
// through the network: a TestClient that speaks protocol 1 and keeps what
// the server told it (its seat, its token, the last state).
//
//   RoomClient ann;
//   ASSERT_TRUE(ann.enter(server.port, createMessage("standard"))) << ann.error;
//   RoomClient bea;
//   ASSERT_TRUE(bea.enter(server.port, joinMessage(ann.room))) << bea.error;
#include "test_client.h"

#include "protocol/protocol_messages.h"

#include <string>
#include <vector>

struct RoomClient {
    TestClient client;
    std::string room;
    int seat = -1;
    std::string token;
    RoomState state; // the last state received
    std::string error;

    // Connects (to `path`: "/ws" or "/ws?room=CODE"), says hello and sends
    // `message` (create, join or resume); true once `joined` and the state
    // after it have come.
    bool enter(int port, const std::string& message, const std::string& path = "/ws");

    // The next message from the server, whatever it is; a state is kept.
    bool next(ServerMessage& out, int timeoutMs = 5000);
    // The next state, skipping pongs; an error message fails.
    bool nextState(int timeoutMs = 5000);
    // The next message, which must be an error of `code`.
    bool nextError(const std::string& code, int timeoutMs = 5000);

    bool send(const std::string& text);
};

// Plays a room's match among its people until it is over (or `maxStates`
// states have gone by): every client reads every state, which must agree,
// and the person whose seat is to move sends its first listed move. The
// computer moves for the other seats. False with `why`.
bool playToTheEnd(std::vector<RoomClient*> clients, int maxStates, std::string& why,
                  int stopAtTurn = -1);
