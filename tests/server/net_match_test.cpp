// Whole matches through a real vantrel-server: people on their own
// connections, a watcher, the computer on the free seats, `again`, and
// the server killed dead in the middle of a match and started again on
// its file.
#include "room_client.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A SQLite file of the test's own, removed with its side files at the end.
struct DataFile {
    std::string path;
    DataFile()
    {
        char name[] = "/tmp/vantrel-net-match-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0)
            ::close(fd);
        path = name;
    }
    ~DataFile()
    {
        for (const char* end : {"", "-wal", "-shm"})
            std::remove((path + end).c_str());
    }
};

// The people here move as fast as the states come: more than the 20
// messages a second the server allows a person by default.
const std::vector<std::string> kQuickPeople = {"--messages-per-second", "1000"};

std::vector<std::string> quickPeopleAnd(std::vector<std::string> args)
{
    args.insert(args.begin(), kQuickPeople.begin(), kQuickPeople.end());
    return args;
}

} // namespace

TEST(ServerMatch, ThreePeopleAndAWatcherPlayAWholeMatchThenAgain)
{
    ServerProcess server;
    ASSERT_TRUE(startServer(server, kQuickPeople)) << server.why;
    RoomClient ann, bea, cal, watcher;
    ASSERT_TRUE(ann.enter(server.port, createMessage("standard"))) << ann.error;
    ASSERT_TRUE(bea.enter(server.port, joinMessage(ann.room))) << bea.error;
    ASSERT_TRUE(ann.nextState()) << ann.error;
    ASSERT_TRUE(cal.enter(server.port, joinMessage(ann.room))) << cal.error;
    ASSERT_TRUE(ann.nextState() && bea.nextState()) << ann.error << bea.error;
    ASSERT_TRUE(watcher.enter(server.port, joinMessage(ann.room))) << watcher.error;
    EXPECT_EQ(ann.seat, 0);
    EXPECT_EQ(bea.seat, 1);
    EXPECT_EQ(cal.seat, 2);
    EXPECT_EQ(watcher.seat, -1);
    EXPECT_TRUE(watcher.token.empty());

    ASSERT_TRUE(bea.send(startMessage()));
    for (RoomClient* c : {&ann, &bea, &cal, &watcher}) {
        ASSERT_TRUE(c->nextState()) << c->error;
    }
    ASSERT_EQ(ann.state.phase, "playing");
    for (const SeatView& seat : ann.state.seats) {
        EXPECT_FALSE(seat.computer);
    }

    std::string why;
    ASSERT_TRUE(playToTheEnd({&ann, &bea, &cal, &watcher}, 2000, why)) << why;
    EXPECT_EQ(ann.state.phase, "over");
    // Played to its end, however short: a deal may jam the cars within a
    // few moves (the simulator's shortest of 20,000 matches had 4).
    EXPECT_GT(ann.state.turn, 0);
    EXPECT_TRUE(ann.state.moves.empty());

    // The watcher cannot ask for another match; a person can, once.
    ASSERT_TRUE(watcher.send(againMessage()));
    EXPECT_TRUE(watcher.nextError("not-now")) << watcher.error;
    ASSERT_TRUE(cal.send(againMessage()));
    for (RoomClient* c : {&ann, &bea, &cal, &watcher}) {
        ASSERT_TRUE(c->nextState()) << c->error;
    }
    EXPECT_EQ(ann.state.match, 2);
    EXPECT_EQ(ann.state.phase, "playing");
    EXPECT_EQ(ann.state.turn, 0);
    ASSERT_TRUE(ann.send(againMessage()));
    EXPECT_TRUE(ann.nextError("not-now")) << ann.error;
}

TEST(ServerMatch, TheComputerDrivesTheFreeSeatsAndALeftOne)
{
    ServerProcess server;
    ASSERT_TRUE(startServer(server, kQuickPeople)) << server.why;
    RoomClient ann, bea;
    ASSERT_TRUE(ann.enter(server.port, createMessage("standard"))) << ann.error;
    ASSERT_TRUE(bea.enter(server.port, joinMessage(ann.room))) << bea.error;
    ASSERT_TRUE(ann.nextState()) << ann.error;
    ASSERT_TRUE(ann.send(startMessage()));
    ASSERT_TRUE(ann.nextState() && bea.nextState()) << ann.error << bea.error;
    EXPECT_FALSE(ann.state.seats[0].computer);
    EXPECT_FALSE(ann.state.seats[1].computer);
    EXPECT_TRUE(ann.state.seats[2].computer);

    // A few rounds: the computer's seat moves at the screen's pace.
    std::string why;
    ASSERT_TRUE(playToTheEnd({&ann, &bea}, 100, why, 9)) << why;
    int computerMoves = 0;
    // Bea leaves: her seat is the computer's from then on, and Ann plays on.
    ASSERT_TRUE(bea.send(leaveMessage()));
    ASSERT_TRUE(bea.nextState()) << bea.error;
    // Ann may hear the computer's move of seat 2 first, on a slow machine:
    // the states she is sent up to the one of Bea's leaving.
    for (int k = 0; k < 10 && ann.state.seats[1].person; k++)
        ASSERT_TRUE(ann.nextState()) << ann.error;
    EXPECT_FALSE(ann.state.seats[1].person);
    EXPECT_TRUE(ann.state.seats[1].computer);
    // Up to turn 18, or the match's end if a jam ends it sooner.
    for (int k = 0; k < 40 && ann.state.turn < 18 && ann.state.phase == "playing"; k++) {
        const RoomState s = ann.state;
        if (s.current == 0 && !s.moves.empty()) {
            ASSERT_TRUE(ann.send(moveMessage(s.match, s.turn, s.moves[0].card, s.moves[0].node)));
        }
        ASSERT_TRUE(ann.nextState(10000)) << ann.error;
        if (ann.state.last.seat == 1 && ann.state.turn != s.turn)
            computerMoves++;
    }
    EXPECT_TRUE(ann.state.turn >= 18 || ann.state.phase == "over") << ann.state.turn;
    EXPECT_GT(computerMoves, 0);
    // Her old token is revoked.
    RoomClient again;
    EXPECT_FALSE(again.enter(server.port, resumeMessage(ann.room, bea.token)));
    EXPECT_NE(again.error.find("bad-token"), std::string::npos) << again.error;
}

TEST(ServerMatch, KilledInTheMiddleTheServerComesBackWithTheMatch)
{
    DataFile data;
    RoomState before;
    std::string room, tokens[3];
    {
        ServerProcess server;
        ASSERT_TRUE(startServer(server, quickPeopleAnd({"--data", data.path}))) << server.why;
        RoomClient people[3];
        ASSERT_TRUE(people[0].enter(server.port, createMessage("standard"))) << people[0].error;
        for (int k = 1; k < 3; k++) {
            ASSERT_TRUE(people[k].enter(server.port, joinMessage(people[0].room))) << people[k].error;
            for (int j = 0; j < k; j++) {
                ASSERT_TRUE(people[j].nextState()) << people[j].error;
            }
        }
        ASSERT_TRUE(people[2].send(startMessage()));
        for (RoomClient& c : people) {
            ASSERT_TRUE(c.nextState()) << c.error;
        }
        std::string why;
        ASSERT_TRUE(playToTheEnd({&people[0], &people[1], &people[2]}, 500, why, 20)) << why;
        // One more move sent and acknowledged by its state: then no goodbye.
        // (A seat with no playable card is passed by the server itself.)
        for (int k = 0; k < 10 && people[0].state.phase == "playing" && people[0].state.moves.empty(); k++) {
            ASSERT_TRUE(people[0].nextState()) << people[0].error;
        }
        const RoomState s = people[0].state;
        ASSERT_EQ(s.phase, "playing");
        ASSERT_FALSE(s.moves.empty());
        ASSERT_TRUE(people[s.current].send(moveMessage(s.match, s.turn, s.moves[0].card, s.moves[0].node)));
        ASSERT_TRUE(people[0].nextState()) << people[0].error;
        // The server passes a seat with no playable card by itself, at
        // once: the match as kept is the one waiting for a person's move.
        for (int k = 0; k < 10 && people[0].state.phase == "playing" && people[0].state.moves.empty(); k++) {
            ASSERT_TRUE(people[0].nextState()) << people[0].error;
        }
        before = people[0].state;
        room = people[0].room;
        for (int k = 0; k < 3; k++)
            tokens[k] = people[k].token;
        ASSERT_EQ(stopServer(server, SIGKILL), 128 + SIGKILL);
    }

    ServerProcess server;
    ASSERT_TRUE(startServer(server, quickPeopleAnd({"--data", data.path}))) << server.why;
    RoomClient people[3];
    for (int k = 0; k < 3; k++) {
        ASSERT_TRUE(people[k].enter(server.port, resumeMessage(room, tokens[k]))) << people[k].error;
        EXPECT_EQ(people[k].seat, k);
        for (int j = 0; j < k; j++) {
            ASSERT_TRUE(people[j].nextState()) << people[j].error;
        }
    }
    const RoomState& after = people[0].state;
    EXPECT_EQ(after.phase, "playing");
    EXPECT_EQ(after.match, before.match);
    EXPECT_EQ(after.turn, before.turn);
    EXPECT_EQ(after.current, before.current);
    EXPECT_EQ(after.hand, before.hand);
    ASSERT_EQ(after.cars.size(), 3u);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(after.cars[k].node, before.cars[k].node) << "car " << k;
        EXPECT_EQ(after.cars[k].lap, before.cars[k].lap) << "car " << k;
        EXPECT_EQ(after.cars[k].cards, before.cars[k].cards) << "car " << k;
    }
    std::string why;
    ASSERT_TRUE(playToTheEnd({&people[0], &people[1], &people[2]}, 2000, why)) << why;
    EXPECT_EQ(people[0].state.phase, "over");
}
