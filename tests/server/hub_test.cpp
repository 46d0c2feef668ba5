#include "hub_harness.h"

#include "game/match_snapshot.h"
#include "server/room.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

// Seats 0..people-1 are people on their own connections, in the order
// they came: the first creates, the others join by code.
struct Table {
    std::string room;
    std::vector<int> people;   // connection by seat
    std::vector<std::string> tokens;
};

static Table seatPeople(HubHarness& t, int people, const std::string& computer = "standard")
{
    Table table;
    const int first = t.greeted();
    t.say(first, createMessage(computer));
    ServerMessage joined = t.next(first);
    EXPECT_EQ(joined.type, ServerJoined);
    EXPECT_EQ(joined.seat, 0);
    EXPECT_EQ(joined.token.size(), 32u);
    table.room = joined.room;
    table.people.push_back(first);
    table.tokens.push_back(joined.token);
    for (int k = 1; k < people; k++) {
        const int c = t.greeted("127.0.0.1" + std::to_string(k));
        // Any case, with separators, as a person types it.
        std::string typed = table.room.substr(0, 4) + "-" + table.room.substr(4);
        for (char& ch : typed)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        t.say(c, joinMessage(typed));
        joined = t.next(c);
        EXPECT_EQ(joined.type, ServerJoined);
        EXPECT_EQ(joined.seat, k);
        table.people.push_back(c);
        table.tokens.push_back(joined.token);
    }
    return table;
}

// Plays on until the match is over: a person whose seat is to move plays
// the first listed move; the computer's seats move on the clock. Returns
// the last state.
static RoomState playToTheEnd(HubHarness& t, const Table& table, int observer)
{
    RoomState s = t.lastState(observer);
    for (int step = 0; step < 20000 && s.phase != "over"; step++) {
        const bool person = s.current >= 0 && s.current < static_cast<int>(table.people.size()) &&
                            !s.seats[s.current].computer;
        if (person && !s.moves.empty()) {
            const int c = table.people[s.current];
            t.say(c, moveMessage(s.match, s.turn, s.moves[0].card, s.moves[0].node));
            EXPECT_EQ(t.errorCode(c), "");
            t.wait(60); // a person takes a moment
        } else {
            t.wait(100);
        }
        RoomState latest = t.lastState(observer);
        if (!latest.room.empty())
            s = latest;
    }
    return s;
}

TEST(Hub, WholeMatchesWithOneTwoAndThreePeopleAndAWatcher)
{
    for (int people : { 1, 2, 3 }) {
        HubHarness t;
        Table table = seatPeople(t, people);
        t.say(table.people[0], startMessage());
        // Once the match is on, the computer's seats are nobody's to take.
        const int watcher = t.greeted("192.0.2.9");
        t.say(watcher, joinMessage(table.room));
        ServerMessage joined = t.next(watcher);
        EXPECT_EQ(joined.seat, -1);
        EXPECT_TRUE(joined.token.empty());
        RoomState end = playToTheEnd(t, table, table.people[0]);
        EXPECT_EQ(end.phase, "over") << people << " people";
        EXPECT_TRUE(end.moves.empty());
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(end.seats[k].computer, k >= people) << k;
        // Everyone in the room was told the same, each change once.
        const std::vector<std::string>& told = t.stateLog[table.people[0]];
        for (int c : table.people) {
            const std::vector<std::string>& log = t.stateLog[c];
            ASSERT_LE(log.size(), told.size());
            EXPECT_TRUE(std::equal(log.begin(), log.end(), told.end() - log.size())) << c;
        }
        // The watcher (a fourth person when three are seated) saw the same match.
        const std::vector<std::string>& seen = t.stateLog[watcher];
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), told.back());
        // Turns counted one a state from the start of the match.
        int lastTurn = -1;
        for (const std::string& text : told) {
            ServerMessage m;
            std::string why;
            ASSERT_TRUE(readServerMessage(text, m, why));
            if (m.state.phase == "lobby")
                continue;
            if (lastTurn >= 0 && m.state.turn != lastTurn) {
                EXPECT_EQ(m.state.turn, lastTurn + 1);
            }
            lastTurn = m.state.turn;
        }
        EXPECT_GT(lastTurn, 30); // a whole match, not a few turns
    }
}

TEST(Hub, AgainStartsOneNewMatchInTheSameRoom)
{
    HubHarness t;
    Table table = seatPeople(t, 2);
    t.say(table.people[0], startMessage());
    playToTheEnd(t, table, table.people[0]);
    t.say(table.people[1], againMessage());
    RoomState s = t.lastState(table.people[0]);
    EXPECT_EQ(s.phase, "playing");
    EXPECT_EQ(s.match, 2);
    EXPECT_EQ(s.last.seat, -1);
    t.say(table.people[0], againMessage());
    EXPECT_EQ(t.errorCode(table.people[0]), "not-now");
}

// Messages that must be refused: the answer's code, and nothing changes
// for anyone else in the room.
TEST(Hub, BadMessagesAreAnsweredAndChangeNothing)
{
    HubHarness t;
    const int early = t.open();
    t.say(early, createMessage("standard"));
    EXPECT_EQ(t.errorCode(early), "bad-message"); // before hello

    Table table = seatPeople(t, 2);
    const int a = table.people[0], b = table.people[1];
    t.say(a, startMessage());
    RoomState s = t.lastState(a);
    t.lastState(b);
    ASSERT_EQ(s.phase, "playing");
    // Wait for a person's turn.
    for (int k = 0; k < 100 && (s.current > 1 || s.moves.empty()); k++) {
        t.wait(100);
        RoomState latest = t.lastState(a);
        if (!latest.room.empty())
            s = latest;
        t.lastState(b);
    }
    ASSERT_LE(s.current, 1);
    const int mover = table.people[s.current], other = table.people[1 - s.current];
    // A node no card of the hand reaches, and a slot whose card cannot be played.
    int unlisted = 0;
    for (bool listed = true; listed; unlisted++) {
        listed = false;
        for (const MoveOption& m : s.moves)
            listed |= m.node == unlisted && m.card == s.moves[0].card;
        if (!listed)
            break;
    }
    const struct {
        int connection;
        std::string text;
        const char* code;
    } cases[] = {
        { mover, "not json", "bad-message" },
        { mover, "[1,2]", "bad-message" },
        { mover, "{\"type\":5}", "bad-message" },
        { mover, "{\"type\":\"dance\"}", "bad-message" },
        { mover, "{\"type\":\"move\",\"match\":1,\"turn\":0,\"card\":0}", "bad-message" },
        { mover, "{\"type\":\"move\",\"match\":1,\"turn\":0,\"card\":\"0\",\"node\":3}", "bad-message" },
        { mover, "{\"type\":\"move\",\"match\":1,\"turn\":0,\"card\":3,\"node\":3}", "bad-message" },
        { mover, "{\"type\":\"join\",\"room\":[]}", "bad-message" },
        { mover, "{\"type\":\"hello\",\"protocol\":1}", "not-now" },
        { mover, std::string("{\"type\":\"ping\",\"pad\":\"") + std::string(4100, 'x') + "\"}", "bad-message" },
        { mover, joinMessage(table.room), "not-now" },
        { mover, startMessage(), "not-now" },
        { mover, againMessage(), "not-now" },
        { other, moveMessage(s.match, s.turn, s.moves[0].card, s.moves[0].node), "not-your-turn" },
        { mover, moveMessage(s.match, s.turn, s.moves[0].card, unlisted), "illegal" },
        { mover, moveMessage(s.match, s.turn + 1, s.moves[0].card, s.moves[0].node), "stale" },
        { mover, moveMessage(s.match - 1, s.turn, s.moves[0].card, s.moves[0].node), "stale" },
    };
    for (const auto& c : cases) {
        t.say(c.connection, c.text);
        EXPECT_EQ(t.errorCode(c.connection), c.code) << c.text.substr(0, 80);
        EXPECT_TRUE(t.stateLog[c.connection == mover ? other : mover].empty() ||
                    t.lastState(c.connection == mover ? other : mover).room.empty())
            << "the room was told of a change after " << c.text.substr(0, 80);
        t.stateLog.clear();
    }
    // The move itself still stands to be made.
    t.say(mover, moveMessage(s.match, s.turn, s.moves[0].card, s.moves[0].node));
    EXPECT_EQ(t.errorCode(mover), "");
    EXPECT_EQ(t.lastState(other).turn, s.turn + 1);
}

TEST(Hub, HelloOfAnotherProtocolIsRefusedAndClosed)
{
    HubHarness t;
    const int c = t.open();
    t.say(c, "{\"type\":\"hello\",\"protocol\":2}");
    EXPECT_EQ(t.errorCode(c), "protocol");
    EXPECT_EQ(t.closedWith[c], 4002);
    const int late = t.open();
    t.wait(10001);
    EXPECT_EQ(t.closedWith[late], 4003);
}

TEST(Hub, TokensResumeTheirSeatAndNothingElse)
{
    HubHarness t;
    Table table = seatPeople(t, 2);
    const int again = t.greeted("127.0.0.11");
    t.say(again, resumeMessage(table.room, table.tokens[1]));
    ServerMessage joined = t.next(again);
    EXPECT_EQ(joined.type, ServerJoined);
    EXPECT_EQ(joined.seat, 1);
    EXPECT_EQ(t.closedWith[table.people[1]], 4001); // the older connection
    const int thief = t.greeted("127.0.0.12");
    t.say(thief, resumeMessage(table.room, std::string(32, '0')));
    EXPECT_EQ(t.errorCode(thief), "bad-token");
    t.say(thief, resumeMessage("AAAAAAAAA", table.tokens[0]));
    EXPECT_EQ(t.errorCode(thief), "no-room");
    // A seat left is a token revoked.
    t.say(again, leaveMessage());
    const int back = t.greeted("127.0.0.11");
    t.say(back, resumeMessage(table.room, table.tokens[1]));
    EXPECT_EQ(t.errorCode(back), "bad-token");
}

TEST(Hub, AnAwayPersonIsDrivenByTheComputerAndGetsTheSeatBack)
{
    HubLimits limits;
    limits.awaySeconds = 60;
    HubHarness t(limits);
    Table table = seatPeople(t, 2);
    t.say(table.people[0], startMessage());
    t.close(table.people[1]);
    t.wait(59000);
    RoomState s = t.lastState(table.people[0]);
    EXPECT_FALSE(s.seats[1].connected);
    EXPECT_FALSE(s.seats[1].computer);
    // Seat 0's person plays on; seat 1 waits... then the computer takes it.
    for (int k = 0; k < 50; k++) {
        if (s.current == 0 && !s.moves.empty())
            t.say(table.people[0], moveMessage(s.match, s.turn, s.moves[0].card, s.moves[0].node));
        t.wait(100);
        RoomState latest = t.lastState(table.people[0]);
        if (!latest.room.empty())
            s = latest;
    }
    EXPECT_TRUE(s.seats[1].computer);
    EXPECT_TRUE(s.seats[1].person);
    const int back = t.greeted("127.0.0.11");
    t.say(back, resumeMessage(table.room, table.tokens[1]));
    EXPECT_EQ(t.next(back).seat, 1);
    t.wait(1000);
    s = t.lastState(back);
    EXPECT_FALSE(s.seats[1].computer);
    EXPECT_TRUE(s.seats[1].connected);
}

TEST(Hub, WithNobodyConnectedTheMatchWaits)
{
    HubHarness t;
    Table table = seatPeople(t, 1);
    t.say(table.people[0], startMessage());
    const RoomState s = t.lastState(table.people[0]);
    t.close(table.people[0]);
    t.wait(600000);
    const int back = t.greeted();
    t.say(back, resumeMessage(table.room, table.tokens[0]));
    t.next(back);
    const RoomState after = t.lastState(back);
    EXPECT_LE(after.turn, s.turn + 3); // at most the computer's moves due when it came back
    EXPECT_FALSE(after.seats[0].computer);
}

// The room's computer moves for the person at once, the strong one too
// (its whole decision in that tick: no frames follow to think in).
TEST(Hub, TheTurnTimerMovesForASlowPerson)
{
    for (const char* computer : { "standard", "strong" }) {
        HubLimits limits;
        limits.turnSeconds = 5;
        HubHarness t(limits);
        Table table = seatPeople(t, 3, computer);
        t.say(table.people[0], startMessage());
        RoomState s = t.lastState(table.people[0]);
        ASSERT_EQ(s.current, 0) << computer;
        t.wait(4900);
        EXPECT_TRUE(t.lastState(table.people[0]).room.empty()) << computer; // nothing yet
        t.wait(200);
        s = t.lastState(table.people[0]);
        EXPECT_EQ(s.turn, 1) << computer;
        EXPECT_EQ(s.last.seat, 0) << computer;
        EXPECT_FALSE(s.seats[0].computer) << computer; // still the person's seat
    }
}

TEST(Hub, LimitsPerAddressAndConnection)
{
    HubLimits limits;
    HubHarness t(limits);
    // A thousand joins of made-up codes: refused as "no-room" 20 times,
    // then "too-many" for the rest of the minute.
    const int guesser = t.greeted("198.51.100.7");
    int noRoom = 0, tooMany = 0;
    for (int k = 0; k < 1000; k++) {
        t.say(guesser, joinMessage("ABCDEFGH" + std::string(1, roomCodeLetters[k % 32])));
        const std::string code = t.errorCode(guesser);
        noRoom += code == "no-room";
        tooMany += code == "too-many";
        if (k % 20 == 19)
            t.wait(1000); // within the message rate
    }
    EXPECT_EQ(noRoom, 20);
    EXPECT_EQ(tooMany, 980);

    // Rooms made: ten an hour from one address.
    int made = 0;
    for (int k = 0; k < 12; k++) {
        const int c = t.greeted("203.0.113.5");
        t.say(c, createMessage("standard"));
        made += t.next(c).type == ServerJoined;
        t.close(c);
    }
    EXPECT_EQ(made, 10);

    // Connections from one address.
    int opened = 0;
    for (int k = 0; k < 20; k++)
        opened += t.open("203.0.113.77") > 0;
    EXPECT_EQ(opened, 16);

    // Messages a second on one connection.
    const int chatty = t.greeted("203.0.113.8");
    int pongs = 0;
    for (int k = 0; k < 30; k++) {
        t.say(chatty, pingMessage());
        for (const ServerMessage& m : t.inbox[chatty])
            pongs += m.type == ServerPong;
        t.inbox[chatty].clear();
    }
    EXPECT_EQ(pongs, 19); // 20 a second, hello included
}

// The room server killed at any moment and started on the same file.
TEST(Hub, AKeptMatchGoesOnAfterTheServerStopsDead)
{
    char path[] = "/tmp/vantrel-hub-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::string why;
    RoomStore* store = storeOpen(path, 0, why);
    ASSERT_NE(store, nullptr) << why;
    Table table;
    RoomState before;
    int now;
    {
        HubHarness t(HubLimits(), store);
        table = seatPeople(t, 2);
        t.say(table.people[0], startMessage());
        for (int k = 0; k < 3000 && before.turn < 40; k++) {
            RoomState s = t.lastState(table.people[0]);
            if (!s.room.empty())
                before = s;
            if (before.current <= 1 && !before.moves.empty())
                t.say(table.people[before.current], moveMessage(before.match, before.turn, before.moves[0].card, before.moves[0].node));
            if (k % 2)
                t.wait(100);
        }
        RoomState s = t.lastState(table.people[0]);
        if (!s.room.empty())
            before = s;
        now = t.now;
        ASSERT_EQ(before.phase, "playing");
        ASSERT_GT(before.turn, 20);
        // No goodbye: the hub is dropped as a killed process would be.
    }
    storeClose(store);
    store = storeOpen(path, 0, why);
    ASSERT_NE(store, nullptr) << why;
    {
        // The match's record (its start and its moves and passes) plays
        // again to the position kept.
        std::vector<KeptRoom> kept;
        ASSERT_TRUE(storeLoadRooms(store, now, 0, kept, why)) << why;
        ASSERT_EQ(kept.size(), 1u);
        const Room& room = kept[0].room;
        EXPECT_EQ(static_cast<int>(room.record.size()), room.turn);
        ASSERT_TRUE(replayRoomMatch(room.startState, room.firstSeat, room.record, now));
        MatchSnapshot replayed;
        takeSnapshot(replayed);
        for (int k = 0; k < 3; k++) {
            const Player& a = replayed.players[k];
            const Player& b = room.snapshot.players[k];
            EXPECT_EQ(a.node, b.node);
            EXPECT_EQ(a.lap, b.lap);
            EXPECT_EQ(a.refuelled, b.refuelled);
            EXPECT_TRUE(std::equal(a.deck, a.deck + DECK_SIZE, b.deck)) << k;
        }
        EXPECT_EQ(replayed.match.currentPlayer, room.snapshot.match.currentPlayer);
        // A record with one move changed does not replay.
        std::vector<RecordEntry> forged = room.record;
        for (RecordEntry& e : forged)
            if (!e.pass) {
                e.to = e.from; // a car never lands where it stands
                break;
            }
        EXPECT_FALSE(replayRoomMatch(room.startState, room.firstSeat, forged, now));
    }
    {
        HubHarness t(HubLimits(), store);
        t.now = now + 5000;
        Table again = table;
        RoomState s;
        for (int k = 0; k < 2; k++) {
            again.people[k] = t.greeted();
            t.say(again.people[k], resumeMessage(table.room, table.tokens[k]));
            EXPECT_EQ(t.next(again.people[k]).seat, k);
            if (k == 0)
                s = t.next(again.people[k]).state; // the room as it stood
        }
        EXPECT_EQ(s.turn, before.turn);
        EXPECT_EQ(s.current, before.current);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(s.cars[k].node, before.cars[k].node);
            EXPECT_EQ(s.cars[k].cards, before.cars[k].cards);
        }
        EXPECT_EQ(s.hand, before.hand);
        RoomState end = playToTheEnd(t, again, again.people[0]);
        EXPECT_EQ(end.phase, "over");
    }
    storeClose(store);
    std::remove(path);
    std::remove((std::string(path) + "-wal").c_str());
    std::remove((std::string(path) + "-shm").c_str());
}

// A room made with "computer": "strong" has the strong computer drive its
// computer seats: it draws nothing from the deck generator, so its moves
// are marked as its own in the record, which still replays to the match.
TEST(Hub, StrongComputerRoomsPlayAndReplay)
{
    {
        HubHarness t;
        const int c = t.greeted();
        t.say(c, createMessage("weak"));
        EXPECT_EQ(t.errorCode(c), "bad-message");
    }
    char path[] = "/tmp/vantrel-hub-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::string why;
    RoomStore* store = storeOpen(path, 0, why);
    ASSERT_NE(store, nullptr) << why;
    int now;
    {
        HubHarness t(HubLimits(), store);
        Table table = seatPeople(t, 1, "strong");
        t.say(table.people[0], startMessage());
        const RoomState end = playToTheEnd(t, table, table.people[0]);
        EXPECT_EQ(end.phase, "over");
        now = t.now;
    }
    std::vector<KeptRoom> kept;
    ASSERT_TRUE(storeLoadRooms(store, now, 0, kept, why)) << why;
    ASSERT_EQ(kept.size(), 1u);
    const Room& room = kept[0].room;
    EXPECT_EQ(room.computer, "strong");
    int strongMoves = 0;
    for (const RecordEntry& e : room.record) {
        EXPECT_NE(e.computer, 1) << "a standard computer's move in a strong room";
        strongMoves += e.computer == 2;
    }
    EXPECT_GT(strongMoves, 0); // a deal may jam the cars within a few moves
    ASSERT_TRUE(replayRoomMatch(room.startState, room.firstSeat, room.record, now));
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(players[k].node, room.snapshot.players[k].node) << k;
        EXPECT_TRUE(std::equal(players[k].deck, players[k].deck + DECK_SIZE, room.snapshot.players[k].deck)) << k;
        EXPECT_EQ(room.snapshot.players[k].computerKind, ComputerStrong) << k;
    }
    // ...and the deck generator stands where the match left it: nothing drew.
    const MersenneState replayed = deckRng.saveState(), keptState = room.snapshot.deckRng.saveState();
    EXPECT_EQ(replayed.left, keptState.left);
    EXPECT_TRUE(std::equal(replayed.words, replayed.words + 624, keptState.words));
    storeClose(store);
    std::remove(path);
}

// Rooms whose three seats are all the strong computer's, the matches
// watched: the hub thinks for them a slice a tick, never a whole decision
// in one tick, and every choice is the one decideStrong makes on the
// position the record reaches (the strong computer goes by its view only).
TEST(Hub, StrongSeatsThinkInSlicesAndChooseAsDecideStrongDoes)
{
    char path[] = "/tmp/vantrel-hub-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::string why;
    RoomStore* store = storeOpen(path, 0, why);
    ASSERT_NE(store, nullptr) << why;
    enum { ROOMS = 3 };
    int now;
    {
        HubHarness t(HubLimits(), store);
        std::vector<int> watchers;
        for (int r = 0; r < ROOMS; r++) {
            Table table = seatPeople(t, 1, "strong");
            t.say(table.people[0], startMessage());
            const int watcher = t.greeted("10.0.1." + std::to_string(r));
            t.say(watcher, joinMessage(table.room));
            EXPECT_EQ(t.next(watcher).seat, -1);
            t.say(table.people[0], leaveMessage()); // the computer takes seat 0 too
            watchers.push_back(watcher);
        }
        int over = 0, ticks = 0;
        std::vector<int> ended(ROOMS, 0);
        long long mostInATick = 0;
        for (int step = 0; step < 200000 && over < ROOMS; step++) {
            const int next = hubNextTick(*t.hub, t.now);
            t.now = ticksAfter(t.now, next < 0 || next > 50 ? 50 : next);
            setManualClock(t.now);
            const long long before = strongPlayoutsPlayed();
            hubTick(*t.hub, t.now);
            mostInATick = std::max(mostInATick, strongPlayoutsPlayed() - before);
            ticks++;
            t.collect();
            over = 0;
            for (int r = 0; r < ROOMS; r++) {
                ended[r] |= t.lastState(watchers[r]).phase == "over";
                over += ended[r];
            }
        }
        EXPECT_EQ(over, ROOMS);
        EXPECT_GT(mostInATick, 0);
        EXPECT_LE(mostInATick, HUB_THINKING_SLICE) << "in " << ticks << " ticks";
        now = t.now;
    }
    std::vector<KeptRoom> kept;
    ASSERT_TRUE(storeLoadRooms(store, now, 0, kept, why)) << why;
    ASSERT_EQ(kept.size(), static_cast<size_t>(ROOMS));
    int allStrongMoves = 0;
    for (const KeptRoom& k : kept) {
        const Room& room = k.room;
        int strongMoves = 0;
        for (size_t i = 0; i < room.record.size(); i++) {
            const RecordEntry& e = room.record[i];
            if (e.pass)
                continue;
            EXPECT_EQ(e.computer, 2) << room.code << " entry " << i;
            const std::vector<RecordEntry> before(room.record.begin(), room.record.begin() + static_cast<long>(i));
            ASSERT_TRUE(replayRoomMatch(room.startState, room.firstSeat, before, now));
            forgetStrongThinking();
            const StrongMove chosen = decideStrong(viewOfLiveMatch());
            EXPECT_EQ(chosen.handSlot, e.card) << room.code << " entry " << i;
            EXPECT_EQ(chosen.node, e.to) << room.code << " entry " << i;
            strongMoves++;
        }
        // A deal may jam the cars within a few moves (about one match in
        // 300 of strong seats ends under 10 moves): every room moved, and
        // together they played whole matches' worth.
        EXPECT_GT(strongMoves, 0) << room.code;
        allStrongMoves += strongMoves;
    }
    EXPECT_GT(allStrongMoves, 30 * ROOMS / 2);
    storeClose(store);
    std::remove(path);
}
