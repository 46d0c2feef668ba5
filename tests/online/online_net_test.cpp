// Sessions on the Linux transport in rooms of a real vantrel-server: two
// make and join a room by its link, start and each move on its own turn,
// then one's connection is cut under it and it comes back to its seat by
// itself. And wss:// through a TLS proxy (Debian's HAProxy), with a
// certificate the system does not know refused with a line.
#include "online/online_session.h"

#include "proxy_process.h"
#include "server_process.h"

#include "util/clock.h"
#include "util/settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

namespace {

int steadyMs()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

// The system's transport, with a cut: the connection is closed under the
// session, which is told it dropped, as when a network goes away.
struct CuttableTransport {
    Transport inner = newSystemTransport();
    bool cutNow = false;

    ~CuttableTransport() { inner.release(inner.self); }
    static CuttableTransport& of(void* self) { return *static_cast<CuttableTransport*>(self); }
    static void doOpen(void* self, const std::string& url) { of(self).inner.open(of(self).inner.self, url); }
    static int doSend(void* self, const std::string& text) { return of(self).inner.send(of(self).inner.self, text); }
    static int doPoll(void* self, TransportEvent& e)
    {
        CuttableTransport& t = of(self);
        if (t.cutNow) {
            t.cutNow = false;
            t.inner.close(t.inner.self);
            e = TransportEvent();
            e.type = TransportClosed;
            e.code = CLOSE_DROPPED;
            return 1;
        }
        return t.inner.poll(t.inner.self, e);
    }
    static void doClose(void* self) { of(self).inner.close(of(self).inner.self); }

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
};

// Runs both sessions, a frame every few milliseconds, until `done` or
// the time is up.
bool runUntil(OnlineSession& a, OnlineSession& b, const std::function<bool()>& done, int timeoutMs = 10000)
{
    const int until = ticksAfter(clockTicks(), timeoutMs);
    while (!done()) {
        if (ticksSince(clockTicks(), until) >= 0)
            return false;
        runSession(a);
        runSession(b);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

const char* phaseName(SessionPhase p)
{
    static const char* names[] = {"offline", "connecting", "hello", "in room", "reconnecting", "failed"};
    return names[p];
}

std::string told(const OnlineSession& s)
{
    return std::string(phaseName(s.phase)) + " (" + s.line + ")";
}

// A certificate of the test's own for localhost and 127.0.0.1, and
// HAProxy ending TLS with it in front of one server, as the hosting notes
// put a proxy in front; everything removed at the end.
struct TlsProxy {
    ProxyProcess proxy;
    std::string certificate;
    int port = 0;

    bool start(int serverPort, std::string& why)
    {
        if (!*VANTREL_OPENSSL_PROGRAM) {
            why = "openssl is not installed (sh scripts/test.sh installs it)";
            return false;
        }
        if (!prepareProxy(proxy, why))
            return false;
        port = proxy.port;
        certificate = proxy.folder + "/certificate.pem";
        const std::string key = proxy.folder + "/key.pem", both = proxy.folder + "/haproxy.pem";
        const std::string make = std::string(VANTREL_OPENSSL_PROGRAM) +
                                 " req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
                                 " -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " +
                                 key + " -out " + certificate + " 2>/dev/null";
        if (std::system(make.c_str()) != 0) {
            why = "openssl made no certificate";
            return false;
        }
        std::ofstream(both) << std::ifstream(certificate).rdbuf() << std::ifstream(key).rdbuf();
        return startProxy(proxy,
                          "defaults\n"
                          "    mode http\n"
                          "    timeout connect 5s\n"
                          "    timeout client 30s\n"
                          "    timeout server 30s\n"
                          "    timeout tunnel 1h\n"
                          "frontend tls\n"
                          "    bind 127.0.0.1:" + std::to_string(port) + " ssl crt " + both + "\n"
                          "    default_backend rooms\n"
                          "backend rooms\n"
                          "    server one 127.0.0.1:" + std::to_string(serverPort) + "\n",
                          why);
    }
};

} // namespace

TEST(OnlineNet, TwoSessionsCreateJoinByLinkPlayAndComeBackAfterADrop)
{
    bindClock(steadyMs);
    settings.count = 0;
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {})) << server.why;
    ServerAddress address;
    std::string why;
    ASSERT_TRUE(parseServerUrl("ws://127.0.0.1:" + std::to_string(server.port), address, why)) << why;

    CuttableTransport annNet, beaNet;
    OnlineSession ann, bea;
    startSession(ann, annNet.transport(), 1);
    startSession(bea, beaNet.transport(), 2);

    createRoom(ann, address, "standard");
    ASSERT_TRUE(runUntil(ann, bea, [&] { return ann.phase == SessionFailed || (ann.phase == SessionInRoom && ann.haveState); }))
        << told(ann);
    ASSERT_EQ(ann.phase, SessionInRoom) << told(ann);
    EXPECT_EQ(ann.seat, 0);
    EXPECT_EQ(ann.state.phase, "lobby");

    // Bea opens the link Ann shared, written in another case and with a dash.
    std::string code = ann.room;
    for (char& c : code)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string link =
        "http://127.0.0.1:" + std::to_string(server.port) + "/#room=" + code.substr(0, 4) + "-" + code.substr(4);
    JoinTarget target;
    ASSERT_TRUE(parseJoinText(link, target, why)) << link << ": " << why;
    ASSERT_TRUE(target.hasServer);
    joinRoom(bea, target.server, target.room);
    ASSERT_TRUE(runUntil(ann, bea, [&] { return bea.phase == SessionInRoom && bea.haveState && ann.state.seats[1].person; }))
        << told(bea);
    EXPECT_EQ(bea.seat, 1);
    EXPECT_EQ(bea.room, ann.room);

    ASSERT_TRUE(startMatch(ann));
    ASSERT_TRUE(runUntil(ann, bea, [&] { return ann.state.phase == "playing" && bea.state.phase == "playing"; }));
    EXPECT_TRUE(ann.state.seats[2].computer);

    // Each moves on its own turn (the computer drives the third car).
    int annMoves = 0, beaMoves = 0;
    auto moveIfMine = [&](OnlineSession& s, int& moves) {
        if (myTurn(s) && sendMove(s, s.state.moves[0].card, s.state.moves[0].node))
            moves++;
    };
    ASSERT_TRUE(runUntil(ann, bea, [&] {
        moveIfMine(ann, annMoves);
        moveIfMine(bea, beaMoves);
        return annMoves >= 2 && beaMoves >= 1 && !ann.moveSent && !bea.moveSent;
    }, 30000)) << "Ann moved " << annMoves << ", Bea " << beaMoves << "; " << told(ann) << ", " << told(bea);
    EXPECT_GE(ann.state.turn, 4);

    // Bea's network goes: she is back on her seat by herself, and the
    // room shows her connected again.
    const int turn = bea.state.turn;
    beaNet.cutNow = true;
    ASSERT_TRUE(runUntil(ann, bea, [&] { return bea.phase == SessionReconnecting; })) << told(bea);
    ASSERT_TRUE(runUntil(ann, bea, [&] {
        moveIfMine(ann, annMoves);
        return bea.phase == SessionInRoom && bea.haveState && !bea.freshState;
    })) << told(bea);
    EXPECT_EQ(bea.seat, 1);
    EXPECT_EQ(bea.room, ann.room);
    EXPECT_GE(bea.state.turn, turn);
    ASSERT_TRUE(runUntil(ann, bea, [&] { return ann.state.seats[1].connected != 0; }));

    // And she plays on from there.
    const int beaBefore = beaMoves;
    ASSERT_TRUE(runUntil(ann, bea, [&] {
        moveIfMine(ann, annMoves);
        moveIfMine(bea, beaMoves);
        return beaMoves > beaBefore && !bea.moveSent;
    }, 30000)) << told(bea);

    // Bea leaves: the computer takes her car, and the room knows it.
    leaveRoom(bea);
    EXPECT_EQ(bea.phase, SessionOffline);
    ASSERT_TRUE(runUntil(ann, bea, [&] { return !ann.state.seats[1].person && ann.state.seats[1].computer; }))
        << told(ann);
    leaveRoom(ann);
    bindClock(nullptr);
    settings.count = 0;
}

TEST(OnlineNet, WssThroughATlsProxyAndAnUnknownCertificateIsALine)
{
    bindClock(steadyMs);
    settings.count = 0;
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {})) << server.why;
    TlsProxy proxy;
    std::string why;
    ASSERT_TRUE(proxy.start(server.port, why)) << why;
    ServerAddress address;
    // By name: the lookup, the name sent to the server and checked
    // against its certificate.
    ASSERT_TRUE(parseServerUrl("wss://localhost:" + std::to_string(proxy.port), address, why)) << why;

    // The system's certificates do not know the test's.
    {
        CuttableTransport net, idle;
        OnlineSession s, other;
        startSession(s, net.transport(), 1);
        startSession(other, idle.transport(), 2);
        createRoom(s, address, "standard");
        ASSERT_TRUE(runUntil(s, other, [&] { return s.phase == SessionFailed || s.phase == SessionInRoom; })) << told(s);
        EXPECT_EQ(s.phase, SessionFailed);
        EXPECT_NE(s.line.find("Cannot reach the server at wss://localhost:"), std::string::npos) << s.line;
        EXPECT_NE(s.line.find("TLS"), std::string::npos) << s.line;
    }

    // Told to trust it (OpenSSL's SSL_CERT_FILE), a room is made and a drop
    // comes back to its seat, over TLS each time.
    ::setenv("SSL_CERT_FILE", proxy.certificate.c_str(), 1);
    {
        CuttableTransport net, idle;
        OnlineSession s, other;
        startSession(s, net.transport(), 1);
        startSession(other, idle.transport(), 2);
        createRoom(s, address, "standard");
        ASSERT_TRUE(runUntil(s, other, [&] { return s.phase == SessionFailed || (s.phase == SessionInRoom && s.haveState); }))
            << told(s);
        ASSERT_EQ(s.phase, SessionInRoom) << told(s);
        const std::string room = s.room;
        net.cutNow = true;
        ASSERT_TRUE(runUntil(s, other, [&] { return s.phase == SessionReconnecting; })) << told(s);
        ASSERT_TRUE(runUntil(s, other, [&] { return s.phase == SessionInRoom && s.haveState && !s.freshState; }))
            << told(s);
        EXPECT_EQ(s.room, room);
        EXPECT_EQ(s.seat, 0);
        leaveRoom(s);
    }
    ::unsetenv("SSL_CERT_FILE");
    bindClock(nullptr);
    settings.count = 0;
}

TEST(OnlineNet, TheOutgoingQueueIsBoundedAndAReleaseWithFramesUnderWayIsSafe)
{
    bindClock(steadyMs);
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {})) << server.why;
    Transport net = newSystemTransport();
    net.open(net.self, "ws://127.0.0.1:" + std::to_string(server.port) + "/ws");
    TransportEvent e;
    bool opened = false;
    const int until = ticksAfter(clockTicks(), 10000);
    while (!opened && ticksSince(clockTicks(), until) < 0) {
        while (net.poll(net.self, e))
            opened |= e.type == TransportOpened;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(opened);
    // Nothing goes out between two polls: a frame's worth of sends fills
    // the queue, and the rest is refused instead of piling up.
    int accepted = 0;
    for (int k = 0; k < 3 * TRANSPORT_QUEUE_MOST; k++)
        accepted += net.send(net.self, helloMessage());
    EXPECT_EQ(accepted, TRANSPORT_QUEUE_MOST);
    // Released with the writes and the read still waiting (a game quit
    // in the middle of a frame).
    net.release(net.self);
    bindClock(nullptr);
}
