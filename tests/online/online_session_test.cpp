// The session against a transport of the test's own: what it sends, what
// each answer of the server does, the reconnection's schedule, and the
// faults a server or a network can throw at it.
#include "online/online_keep.h"
#include "online/online_session.h"

#include "util/clock.h"
#include "util/settings.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

namespace {

// A transport that connects nowhere: the test says what happens to it
// and reads what the session sent.
struct FakeTransport {
    // These record each URL passed to open, in call order, so tests can count reconnection
    // attempts.
    std::vector<std::string> urls; // every open, in order
    std::vector<std::string> sent; // every frame sent
    // Queued events are handed to the session one per poll, in the order pushed.
    std::deque<TransportEvent> events;
    // open gates doSend: a frame sent while closed is refused with 0 and not recorded, as it would
    // be on a connection that is down.
    bool open = false;
    int closes = 0;

    static FakeTransport& of(void* self) { return *static_cast<FakeTransport*>(self); }
    // A new open drops any events still queued and leaves the fake closed until the test calls
    // opens().
    static void doOpen(void* self, const std::string& url)
    {
        of(self).urls.push_back(url);
        of(self).events.clear();
        of(self).open = false;
    }
    static int doSend(void* self, const std::string& text)
    {
        if (!of(self).open)
            return 0;
        of(self).sent.push_back(text);
        return 1;
    }
    static int doPoll(void* self, TransportEvent& e)
    {
        if (of(self).events.empty())
            return 0;
        e = of(self).events.front();
        of(self).events.pop_front();
        return 1;
    }
    // Each close is counted. Pending events are cleared so nothing queued for the old connection
    // reaches the session after it closes.
    static void doClose(void* self)
    {
        of(self).closes++;
        of(self).open = false;
        of(self).events.clear();
    }

    Transport transport()
    {
        Transport t;
        t.self = this;
        t.open = doOpen;
        t.send = doSend;
        t.poll = doPoll;
        t.close = doClose;
        return t;
    }

    void push(TransportEventType type, const std::string& text = "", int code = 0)
    {
        TransportEvent e;
        e.type = type;
        e.text = text;
        e.code = code;
        events.push_back(e);
    }
    // open is set before TransportOpened is queued, so the hello the session sends on handling it
    // is accepted.
    void opens()
    {
        open = true;
        push(TransportOpened);
    }
    void says(const std::string& frame) { push(TransportText, frame); }
    // This marks the fake closed at once, so any send before the session polls the close is
    // already refused.
    void drops(int code = CLOSE_DROPPED)
    {
        open = false;
        push(TransportClosed, "", code);
    }
    // last() returns an empty string when nothing was sent.
    std::string last() const { return sent.empty() ? "" : sent.back(); }
};

const char kRoom[] = "AK7QM3XP9";
const char kToken[] = "0123456789abcdef0123456789abcdef";

// A state of a match in play: seat `current` to move at `turn`.
std::string playing(int turn, int current)
{
    // Every seat gets the same view, there are three cars, and the session is offered two moves:
    // card 0 to node 9 and card 1 to node 12.
    RoomState s;
    s.room = kRoom;
    s.phase = "playing";
    s.match = 1;
    s.turn = turn;
    s.current = current;
    for (SeatView& seat : s.seats)
        seat = SeatView{1, 1, 0};
    s.cars.assign(3, CarView{0, 0, 0, 20});
    s.hand = {3, 5, 1};
    s.moves = {MoveOption{0, 9}, MoveOption{1, 12}};
    return stateMessage(s);
}

// Apart from the room, the state keeps RoomState's defaults, whose phase the tests expect to read
// as "lobby".
std::string lobby()
{
    RoomState s;
    s.room = kRoom;
    return stateMessage(s);
}

struct OnlineSessionSteps : ::testing::Test {
    FakeTransport net;
    OnlineSession s;
    ServerAddress server;

    void SetUp() override
    {
        // A manual clock starting at 5000 lets tests step time exactly; the nonzero start keeps
        // early timers away from zero.
        useManualClock(5000);
        // Resetting the settings count here and in TearDown keeps a seat or server kept by one
        // test from showing up in the next.
        settings.count = 0;
        std::string why;
        ASSERT_TRUE(parseServerUrl("ws://127.0.0.1:8080", server, why));
        startSession(s, net.transport(), 7);
    }
    void TearDown() override { settings.count = 0; }

    // later() advances the clock first and then runs one frame, so a timer due exactly at the new
    // time fires inside that frame.
    void later(int ms)
    {
        advanceManualClock(ms);
        runSession(s);
    }

    // Opened, welcome, joined as `seat` with the token, a state.
    void enter(int seat = 1, const std::string& state = lobby())
    {
        // A frame runs after each step because the session sends hello only on seeing the
        // connection open, and its create, join or resume only after the welcome.
        net.opens();
        runSession(s);
        net.says(welcomeMessage());
        runSession(s);
        // A watcher, meaning a seat below 0, is given no token.
        net.says(joinedMessage(kRoom, seat, seat >= 0 ? kToken : ""));
        net.says(state);
        runSession(s);
        // In this void helper, an ASSERT failure returns only from enter and the calling test
        // carries on.
        ASSERT_EQ(s.phase, SessionInRoom) << s.line;
    }

    // A drop in the room, and the wait until the session tries again.
    void dropAndComeBack()
    {
        // The open count is taken before the drop, so the check below sees exactly one new
        // attempt.
        const size_t opens = net.urls.size();
        net.drops();
        runSession(s);
        ASSERT_EQ(s.phase, SessionReconnecting);
        // Waiting RECONNECT_MOST_MS covers the first retry whatever spread its delay draws.
        later(RECONNECT_MOST_MS);
        ASSERT_EQ(net.urls.size(), opens + 1);
    }
};

// Create opens the bare "/ws" URL, while join and resume add "?room=" with the code.
TEST_F(OnlineSessionSteps, SaysHelloThenCreatesJoinsOrResumes)
{
    const struct {
        SessionAim aim;
        const char* url;
        std::string asked;
    } cases[] = {
        {AimCreate, "ws://127.0.0.1:8080/ws", createMessage("strong")},
        {AimJoin, "ws://127.0.0.1:8080/ws?room=AK7QM3XP9", joinMessage(kRoom)},
        {AimResume, "ws://127.0.0.1:8080/ws?room=AK7QM3XP9", resumeMessage(kRoom, kToken)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + std::to_string(c.aim));
        // Assigning over net keeps its address, so the transport made earlier still points at the
        // freshly cleared fake.
        net = FakeTransport();
        settings.count = 0;
        startSession(s, net.transport(), 7);
        if (c.aim == AimCreate)
            createRoom(s, server, "strong");
        else if (c.aim == AimJoin)
            joinRoom(s, server, kRoom);
        else
            resumeSeat(s, server, kRoom, kToken, 1);
        // The connection is opened at once by createRoom, joinRoom or resumeSeat, before any frame
        // runs.
        ASSERT_EQ(net.urls, std::vector<std::string>{c.url});
        EXPECT_EQ(s.phase, SessionConnecting);
        net.opens();
        runSession(s);
        EXPECT_EQ(s.phase, SessionHello);
        // Only the hello goes out until the server's welcome arrives.
        ASSERT_EQ(net.sent, std::vector<std::string>{helloMessage()});
        net.says(welcomeMessage());
        runSession(s);
        ASSERT_EQ(net.sent.size(), 2u);
        EXPECT_EQ(net.sent[1], c.asked);
        net.says(joinedMessage(kRoom, 1, kToken));
        net.says(lobby());
        runSession(s);
        EXPECT_EQ(s.phase, SessionInRoom);
        EXPECT_EQ(s.room, kRoom);
        EXPECT_EQ(s.seat, 1);
        EXPECT_EQ(s.token, kToken);
        EXPECT_TRUE(s.haveState);
        EXPECT_EQ(s.state.phase, "lobby");
        EXPECT_EQ(s.line, "");

        // Kept for the next run: the server, and the seat.
        KeptSeat kept;
        // The seat and server are kept in settings, so a later run can resume the seat without a
        // link.
        ASSERT_TRUE(keptSeat(kept));
        EXPECT_EQ(kept.room, kRoom);
        EXPECT_EQ(kept.token, kToken);
        EXPECT_EQ(kept.seat, 1);
        EXPECT_EQ(serverUrl(kept.server), "ws://127.0.0.1:8080/ws");
        ServerAddress last;
        ASSERT_TRUE(keptServer(last));
        EXPECT_EQ(serverUrl(last), "ws://127.0.0.1:8080/ws");
    }
}

// A watcher has seat -1 and no token, keeps nothing and cannot start a match. After a drop it
// sends a join again rather than a resume.
TEST_F(OnlineSessionSteps, AWatcherKeepsNoSeat)
{
    joinRoom(s, server, kRoom);
    enter(-1);
    EXPECT_EQ(s.seat, -1);
    EXPECT_EQ(s.token, "");
    KeptSeat kept;
    EXPECT_FALSE(keptSeat(kept));
    EXPECT_FALSE(startMatch(s));
    // Back after a drop as what it was: it joins again.
    dropAndComeBack();
    net.opens();
    runSession(s);
    net.says(welcomeMessage());
    runSession(s);
    EXPECT_EQ(net.last(), joinMessage(kRoom));
}

TEST_F(OnlineSessionSteps, ReconnectionWaitsDoubleUpToFifteenSecondsWithASpread)
{
    for (int retries = 0; retries < 12; retries++) {
        // The full wait is 1000 ms doubled per retry: 1000, 2000, 4000 and 8000 for retries 0 to
        // 3, then 15000 from retry 4, where doubling to 16000 would pass the cap. Each wait must
        // lie between half of that and the whole.
        const int full = retries >= 4 ? 15000 : 1000 << retries;
        std::set<int> seen;
        for (std::uint32_t seed = 1; seed <= 40; seed++) {
            OnlineSession t;
            startSession(t, net.transport(), seed);
            const int wait = reconnectDelayMs(t, retries);
            EXPECT_GE(wait, full / 2) << retries;
            EXPECT_LE(wait, full) << retries;
            seen.insert(wait);
        }
        // Across 40 seeds, more than 20 distinct waits show that the spread is drawn from the
        // seed.
        EXPECT_GT(seen.size(), 20u) << "waits after " << retries << " drops barely differ";
    }
    // The same seed, the same waits: the tests can tell them.
    OnlineSession a, b;
    startSession(a, net.transport(), 99);
    startSession(b, net.transport(), 99);
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(reconnectDelayMs(a, k), reconnectDelayMs(b, k));
}

TEST_F(OnlineSessionSteps, ADropIsTriedAgainOnScheduleWithTheTokenAndAtOnceWhenAsked)
{
    createRoom(s, server, "standard");
    enter(0);
    int expectedOpens = 1;
    for (int drop = 0; drop < 6; drop++) {
        SCOPED_TRACE(drop);
        if (drop == 0) {
            // The first loss is a close with code 1001 and the later ones are connection failures.
            // Both are retried because a seat is held.
            net.drops(1001); // the server going down
            runSession(s);
        } else {
            net.push(TransportFailed, "Connection refused");
            runSession(s);
        }
        ASSERT_EQ(s.phase, SessionReconnecting);
        EXPECT_NE(s.line, "");
        // The time from now until retryAt is the wait the session scheduled.
        const int wait = ticksSince(s.retryAt, clockTicks());
        const int full = drop >= 4 ? 15000 : 1000 << drop;
        EXPECT_GE(wait, full / 2);
        EXPECT_LE(wait, full);
        // One millisecond short must not open; reaching retryAt exactly must.
        later(wait - 1);
        EXPECT_EQ(static_cast<int>(net.urls.size()), expectedOpens) << "too early";
        later(1);
        ASSERT_EQ(static_cast<int>(net.urls.size()), ++expectedOpens);
        EXPECT_EQ(net.urls.back(), "ws://127.0.0.1:8080/ws?room=AK7QM3XP9");
        EXPECT_EQ(s.phase, SessionConnecting);
    }
    // Back: hello, resume; the waits start again from a second.
    net.opens();
    runSession(s);
    net.says(welcomeMessage());
    runSession(s);
    EXPECT_EQ(net.last(), resumeMessage(kRoom, kToken));
    net.says(joinedMessage(kRoom, 0, kToken));
    net.says(lobby());
    runSession(s);
    EXPECT_EQ(s.phase, SessionInRoom);
    EXPECT_EQ(s.line, "");
    net.drops();
    runSession(s);
    // A successful return resets the retry count, so the next wait is at most the first step, 1000
    // ms.
    EXPECT_LE(ticksSince(s.retryAt, clockTicks()), 1000);

    // Asked to (the network is back): at once.
    reconnectNow(s);
    // reconnectNow skips the pending wait, and the next frame opens.
    runSession(s);
    EXPECT_EQ(static_cast<int>(net.urls.size()), expectedOpens + 1);
}

// Each of three signs of a version mismatch fails the session for good, even with a seat held.
// After 150 s of frames, only the first open and its hello exist.
TEST_F(OnlineSessionSteps, AnotherProtocolVersionStopsForGood)
{
    const struct {
        const char* what;
        void (*serverDoes)(FakeTransport&);
    } cases[] = {
        {"error protocol", [](FakeTransport& n) { n.says(errorMessage("protocol", "this server speaks protocol 2")); }},
        {"close 4002", [](FakeTransport& n) { n.drops(4002); }},
        {"welcome 2", [](FakeTransport& n) { n.says(R"({"type":"welcome","protocol":2})"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        net = FakeTransport();
        startSession(s, net.transport(), 7);
        resumeSeat(s, server, kRoom, kToken, 2); // a seat held: a drop would be tried again
        net.opens();
        runSession(s);
        c.serverDoes(net);
        runSession(s);
        EXPECT_EQ(s.phase, SessionFailed);
        EXPECT_EQ(s.line, "This game and the server are different versions");
        for (int k = 0; k < 10; k++)
            later(15000);
        EXPECT_EQ(net.urls.size(), 1u);
        // Only the hello was ever sent.
        EXPECT_EQ(net.sent.size(), 1u) << "sent " << net.last();
    }
}

TEST_F(OnlineSessionSteps, AMoveIsSentOnceAndNeverResentAfterAReconnection)
{
    joinRoom(s, server, kRoom);
    enter(1, playing(4, 1));
    ASSERT_TRUE(myTurn(s));
    ASSERT_TRUE(sendMove(s, 1, 12));
    EXPECT_EQ(net.last(), moveMessage(1, 4, 1, 12));
    // Once a move is sent for a turn, myTurn is false and a second sendMove is refused until a
    // state of a new turn arrives.
    EXPECT_FALSE(myTurn(s));
    EXPECT_FALSE(sendMove(s, 0, 9)) << "a second move for the same turn";
    // A state of the same turn (someone's connection came back) tells nothing.
    net.says(playing(4, 1));
    runSession(s);
    // A state for the same turn does not clear the sent move.
    EXPECT_FALSE(sendMove(s, 1, 12));

    // The network goes while the move is on its way.
    dropAndComeBack();
    // A move cannot be sent while the session is reconnecting.
    EXPECT_FALSE(sendMove(s, 1, 12)) << "not connected";
    const size_t before = net.sent.size();
    net.opens();
    runSession(s);
    net.says(welcomeMessage());
    runSession(s);
    net.says(joinedMessage(kRoom, 1, kToken));
    // The move was made: the turn went on.
    net.says(playing(5, 2));
    runSession(s);
    // Exactly hello and resume go out after reconnecting; the move that was under way is never
    // sent again.
    EXPECT_EQ(std::vector<std::string>(net.sent.begin() + before, net.sent.end()),
              (std::vector<std::string>{helloMessage(), resumeMessage(kRoom, kToken)}));
    EXPECT_FALSE(s.moveSent);
    EXPECT_FALSE(myTurn(s));

    // Again, and this time the move was lost with the connection: the
    // person chooses again, the session did not send it by itself.
    net.says(playing(7, 1));
    runSession(s);
    ASSERT_TRUE(sendMove(s, 0, 9));
    dropAndComeBack();
    const size_t before2 = net.sent.size();
    net.opens();
    runSession(s);
    net.says(welcomeMessage());
    runSession(s);
    net.says(joinedMessage(kRoom, 1, kToken));
    net.says(playing(7, 1));
    runSession(s);
    // Again only hello and resume went out, with no move resent.
    EXPECT_EQ(net.sent.size(), before2 + 2);
    EXPECT_TRUE(myTurn(s));
    ASSERT_TRUE(sendMove(s, 1, 12));
    EXPECT_EQ(net.last(), moveMessage(1, 7, 1, 12));
}

TEST_F(OnlineSessionSteps, AMoveRefusedMayBeChosenAgain)
{
    // For each refusal the session stays in the room, shows serverErrorLine for the code, and lets
    // the person choose a move again.
    for (const char* code : {"illegal", "not-your-turn", "unavailable"}) {
        SCOPED_TRACE(code);
        net = FakeTransport();
        startSession(s, net.transport(), 7);
        joinRoom(s, server, kRoom);
        enter(1, playing(4, 1));
        ASSERT_TRUE(sendMove(s, 0, 9));
        net.says(errorMessage(code, "no"));
        runSession(s);
        EXPECT_EQ(s.phase, SessionInRoom);
        EXPECT_EQ(s.line, serverErrorLine(code));
        EXPECT_TRUE(myTurn(s));
    }
}

TEST_F(OnlineSessionSteps, ABadTokenForgetsTheKeptSeat)
{
    KeptSeat held;
    held.server = server;
    held.room = kRoom;
    held.token = kToken;
    held.seat = 2;
    keepSeat(held);
    KeptSeat kept;
    ASSERT_TRUE(keptSeat(kept));
    resumeSeat(s, kept.server, kept.room, kept.token, kept.seat);
    net.opens();
    runSession(s);
    net.says(welcomeMessage());
    runSession(s);
    net.says(errorMessage("bad-token", "no such seat"));
    runSession(s);
    // A bad token fails the session and forgets the kept seat, so a minute of frames brings no
    // further open.
    EXPECT_EQ(s.phase, SessionFailed);
    EXPECT_EQ(s.line, serverErrorLine("bad-token"));
    EXPECT_FALSE(keptSeat(kept));
    later(60000);
    EXPECT_EQ(net.urls.size(), 1u) << "nothing to come back to";
}

TEST_F(OnlineSessionSteps, LeavingSaysSoAndForgetsTheSeat)
{
    joinRoom(s, server, kRoom);
    enter(1, playing(4, 0));
    KeptSeat kept;
    ASSERT_TRUE(keptSeat(kept));
    leaveRoom(s);
    // Leaving sends the leave message before closing, goes offline, forgets the kept seat and
    // never reconnects.
    EXPECT_EQ(net.last(), leaveMessage());
    EXPECT_EQ(s.phase, SessionOffline);
    EXPECT_FALSE(keptSeat(kept));
    later(60000);
    EXPECT_EQ(net.urls.size(), 1u);
}

// Two windows of one device share the kept seat: the one whose seat was
// resumed elsewhere stops, and leaving it forgets nothing of the other's.
TEST_F(OnlineSessionSteps, ASeatTakenOverElsewhereIsLeftToIt)
{
    joinRoom(s, server, kRoom);
    enter(1, playing(4, 0));
    // Close code 4001 means the seat was resumed on another connection: the session fails with its
    // own line and does not retry.
    net.drops(4001);
    runSession(s);
    EXPECT_EQ(s.phase, SessionFailed);
    EXPECT_EQ(s.line, "This seat is being played on another connection now");
    // Leaving after that must not forget the kept seat, which now belongs to the other window.
    leaveRoom(s);
    KeptSeat kept;
    ASSERT_TRUE(keptSeat(kept)) << "the other window's seat was forgotten";
    EXPECT_EQ(kept.token, kToken);
    later(60000);
    EXPECT_EQ(net.urls.size(), 1u) << "the seat is not fought over";
}

TEST_F(OnlineSessionSteps, GarbageFromTheServerIsALineNotACrash)
{
    // Among these frames are bytes that are not valid UTF-8, with an embedded nul, and 100000
    // opening braces of nesting.
    const std::string garbage[] = {
        "",
        "not json",
        "[1,2,3]",
        R"({"type":"state"})",
        R"({"type":"joined","room":5})",
        R"({"type":"dance"})",
        std::string("\xff\xfe\x00\x01", 4),
        std::string(100000, '{'),
    };
    joinRoom(s, server, kRoom);
    enter(1, playing(4, 1));
    for (const std::string& frame : garbage) {
        // The line is cleared each time, so each frame must set it again on its own.
        s.line.clear();
        net.says(frame);
        runSession(s);
        EXPECT_EQ(s.phase, SessionInRoom);
        EXPECT_EQ(s.line, "The server sent something this game cannot read");
        // The state from before the garbage is kept untouched.
        EXPECT_EQ(s.state.turn, 4);
    }
    // Before the welcome, it is no room server at all.
    for (const std::string& frame : garbage) {
        net = FakeTransport();
        startSession(s, net.transport(), 7);
        createRoom(s, server, "standard");
        net.opens();
        runSession(s);
        net.says(frame);
        runSession(s);
        EXPECT_EQ(s.phase, SessionFailed);
        EXPECT_NE(s.line.find("does not answer as a Vantrel room server"), std::string::npos) << s.line;
    }
}

TEST_F(OnlineSessionSteps, FailuresBeforeTheRoomAreLinesAndNotRetried)
{
    const struct {
        const char* what;
        void (*serverDoes)(FakeTransport&);
        const char* said;
    } cases[] = {
        {"unreachable", [](FakeTransport& n) { n.push(TransportFailed, "Connection refused"); },
         "Cannot reach the server at ws://127.0.0.1:8080/ws: Connection refused"},
        {"no room", [](FakeTransport& n) {
             n.opens();
             n.says(welcomeMessage());
             n.says(errorMessage("no-room", "no"));
         }, "There is no room with that code"},
        {"closed", [](FakeTransport& n) {
             n.opens();
             n.drops(1000);
         }, "closed the connection"},
        {"too many", [](FakeTransport& n) {
             n.opens();
             n.says(welcomeMessage());
             n.says(errorMessage("too-many", "slow down"));
         }, "busy"},
        {"silent", [](FakeTransport& n) { n.opens(); }, "does not answer"},
    };
    // Failures before reaching a room are final: one open only, even after a minute of frames.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        net = FakeTransport();
        startSession(s, net.transport(), 7);
        joinRoom(s, server, kRoom);
        c.serverDoes(net);
        runSession(s);
        // This wait lets the "silent" case, opened but never welcomed, time out.
        later(CONNECT_MOST_MS);
        EXPECT_EQ(s.phase, SessionFailed);
        EXPECT_NE(s.line.find(c.said), std::string::npos) << s.line;
        later(60000);
        EXPECT_EQ(net.urls.size(), 1u);
    }
}

TEST_F(OnlineSessionSteps, PingsWhileConnectedAndNoticesASilentConnection)
{
    joinRoom(s, server, kRoom);
    enter(1);
    const size_t before = net.sent.size();
    // The first ping goes out exactly PING_EVERY_MS after entering, not a millisecond before.
    later(PING_EVERY_MS - 1);
    EXPECT_EQ(net.sent.size(), before);
    later(1);
    EXPECT_EQ(net.last(), pingMessage());
    net.says(pongMessage());
    runSession(s);
    later(PING_EVERY_MS);
    EXPECT_EQ(net.sent.size(), before + 2);
    // Nothing heard since that pong: two pings on, the connection is dead.
    later(PING_EVERY_MS);
    EXPECT_EQ(s.phase, SessionInRoom);
    later(SILENT_MOST_MS - 2 * PING_EVERY_MS);
    EXPECT_EQ(s.phase, SessionReconnecting);
}

} // namespace

namespace {

TEST_F(OnlineSessionSteps, BackFromSleepAConnectionThatLooksOpenIsCheckedAtOnce)
{
    joinRoom(s, server, kRoom);
    enter(1);
    later(5000);
    // Answered: all is well.
    reconnectNow(s);
    EXPECT_EQ(net.last(), pingMessage());
    net.says(pongMessage());
    runSession(s);
    later(CONNECT_MOST_MS);
    EXPECT_EQ(s.phase, SessionInRoom);
    // Not answered: dropped after CONNECT_MOST_MS, not SILENT_MOST_MS.
    const size_t before = net.sent.size();
    reconnectNow(s);
    EXPECT_EQ(net.sent.size(), before + 1);
    // An unanswered check drops the connection CONNECT_MOST_MS after the ping, much sooner than
    // the usual silence limit.
    later(CONNECT_MOST_MS - 1);
    EXPECT_EQ(s.phase, SessionInRoom);
    later(1);
    EXPECT_EQ(s.phase, SessionReconnecting);
}

} // namespace
