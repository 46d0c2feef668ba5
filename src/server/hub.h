#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The room server's logic, without a socket: connections are numbers, what
// they send is text, and what is to be sent back waits in the hub's
// outbox. The network (net_*.cpp) feeds it and delivers the outbox; the
// tests drive it directly. One thread, like the rest of the game.
//
//   hubOpen      a connection came in from `address` (its key for the
//                per-address limits: addressKey() in net_address.h)
//   hubText      a text frame arrived
//   hubBinary    a binary frame arrived (answered with an error)
//   hubClosed    the connection is gone (closed, dropped, failed)
//   hubTick      time passed: the computer's moves, idle seats, the turn
//                timer, connections that never said hello, idle rooms
//   hubNextTick  when hubTick next has something to do
//
// `now` is the server's clock in milliseconds (clockTicks), the one the
// rules read; every call takes it so that the tests can set it.
//
// A strong computer's seat thinks from the start of its turn, while it
// waits for its choice to fall due: each tick plays at most
// HUB_THINKING_SLICE play-outs of all such rooms together (about 1.5 ms,
// half a decision), the earliest due first, and hubNextTick asks for the
// next tick at once while any thinking is left, so that the network's
// work goes on between the slices and no tick does a whole decision. A
// room's choice waits until its thinking is complete: it is late only
// when the server has more to think than it can.
enum { HUB_THINKING_SLICE = 360 };

struct RoomStore;

struct HubLimits {
    int connectionsPerAddress = 16;
    int roomsPerAddressPerHour = 10;
    int failedJoinsPerAddressPerMinute = 20;
    int maxRooms = 100000;
    int messagesPerSecond = 20;  // per connection; more get "too-many"
    int helloSeconds = 10;       // a connection that has not said hello by then is closed
    int awaySeconds = 60;        // a person gone this long is driven by the computer
    int turnSeconds = 0;         // 0: no turn timer
    int idleRoomSeconds = 86400; // a room nobody touched for this long is removed
    char processLetter = 'A';    // the first letter of every room code made here
};

// What the hub asks the network to do, in order.
struct HubOutput {
    int connection;
    std::string text; // a text frame to send; empty with a close
    int closeCode;    // 0: send `text`; else close the connection with this code
};

struct Hub;

// A hub with its limits and its store (null: nothing is kept). Loads the
// store's unfinished rooms. Returns null with a reason if the store cannot
// be read.
Hub* hubCreate(const HubLimits& limits, RoomStore* store, int now, std::string& why);
void hubDestroy(Hub* hub);

// Returns the new connection's number, or -1 when the address already has
// its limit of connections (the network closes it unanswered).
int hubOpen(Hub& hub, const std::string& address, int now);
void hubText(Hub& hub, int connection, const std::string& text, int now);
void hubBinary(Hub& hub, int connection, int now);
void hubClosed(Hub& hub, int connection, int now);
void hubTick(Hub& hub, int now);
// Milliseconds from `now` to the next tick that can change something;
// -1 when nothing waits on the clock.
int hubNextTick(const Hub& hub, int now);

// Everything to send since the last call, in order.
std::vector<HubOutput> hubTakeOutput(Hub& hub);

// Rooms and connections, for the health page and the tests.
int hubRoomCount(const Hub& hub);
int hubConnectionCount(const Hub& hub);
