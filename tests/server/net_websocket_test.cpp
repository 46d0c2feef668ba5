// vantrel-server's WebSockets against faults and strangers: big frames,
// binary frames, a client that never reads, a half-open connection, a
// foreign Origin, too many connections from one address (behind a
// trusted proxy too), and the stop on SIGTERM.
#include "server_process.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const char* const kHello = R"({"type":"hello","protocol":1})";
const char* const kPing = R"({"type":"ping"})";

// Says hello and takes the welcome.
void greet(TestClient& client)
{
    ASSERT_TRUE(client.sendText(kHello)) << client.error;
    std::string answer;
    ASSERT_TRUE(client.receive(answer)) << client.error;
    ASSERT_NE(answer.find(R"("type":"welcome")"), std::string::npos) << answer;
}

// A ping is answered by a pong: the connection plays on.
void expectPong(TestClient& client, const char* who)
{
    ASSERT_TRUE(client.sendText(kPing)) << who << ": " << client.error;
    std::string answer;
    ASSERT_TRUE(client.receive(answer)) << who << ": " << client.error;
    EXPECT_NE(answer.find("pong"), std::string::npos) << who << ": " << answer;
}

ClientOptions from(const std::string& address, const std::string& before = "")
{
    ClientOptions options;
    options.fromAddress = address;
    options.before = before;
    return options;
}

// Whether a WebSocket from these options is accepted now; the refused
// status (403, 429 ...) in `status`, 0 when accepted. The accepted ones
// are kept open in `held`.
bool accepted(int port, const ClientOptions& options, std::vector<std::unique_ptr<TestClient>>& held, int& status)
{
    auto client = std::make_unique<TestClient>();
    bool ok = client->connect(port, options);
    status = client->refusedStatus;
    if (ok)
        held.push_back(std::move(client));
    return ok;
}

std::string proxyV2Tcp4(const unsigned char source[4])
{
    std::string header("\r\n\r\n\0\r\nQUIT\n", 12);
    header += std::string("\x21\x11\x00\x0c", 4);
    header += std::string(reinterpret_cast<const char*>(source), 4);
    header += std::string("\x7f\x00\x00\x01\xc8\x22\x1f\x90", 8);
    return header;
}

std::string proxyV2Tcp6(const unsigned char source[16])
{
    std::string header("\r\n\r\n\0\r\nQUIT\n", 12);
    header += std::string("\x21\x21\x00\x24", 4);
    header += std::string(reinterpret_cast<const char*>(source), 16);
    header += std::string(15, '\0') + "\x01";
    header += std::string("\xc8\x22\x1f\x90", 4);
    return header;
}

} // namespace

TEST(ServerWebSocket, FrameOver4KiBClosesThatConnectionAlone)
{
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {})) << server.why;
    TestClient big, other;
    ASSERT_TRUE(big.connect(server.port)) << big.error;
    ASSERT_TRUE(other.connect(server.port)) << other.error;
    greet(big);
    greet(other);

    // 4 KiB is allowed (and answered: it is no message the server knows).
    ASSERT_TRUE(big.sendText(std::string(4096, 'x'))) << big.error;
    std::string answer;
    ASSERT_TRUE(big.receive(answer)) << big.error;
    EXPECT_NE(answer.find("error"), std::string::npos) << answer;
    // One byte more closes it: 1009, message too big.
    ASSERT_TRUE(big.sendText(std::string(4097, 'x'))) << big.error;
    EXPECT_EQ(big.waitClose(), 1009) << big.error;
    expectPong(other, "the other connection");
}

TEST(ServerWebSocket, BinaryFrameGetsAnError)
{
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {})) << server.why;
    TestClient client;
    ASSERT_TRUE(client.connect(server.port)) << client.error;
    greet(client);
    ASSERT_TRUE(client.sendBinary(std::string("\x01\x02\x03", 3))) << client.error;
    std::string answer;
    ASSERT_TRUE(client.receive(answer)) << client.error;
    EXPECT_NE(answer.find(R"("type":"error")"), std::string::npos) << answer;
    EXPECT_NE(answer.find(R"("code":"bad-message")"), std::string::npos) << answer;
    expectPong(client, "after the binary frame");
}

TEST(ServerWebSocket, HubIsTickedWhenItAsks)
{
    // The hub's clock work (here: the hello deadline) runs on the timer
    // the network sets from hubNextTick, with no frame arriving to wake it.
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {"--hello-seconds", "1"})) << server.why;
    TestClient silent, greeted;
    ASSERT_TRUE(silent.connect(server.port)) << silent.error;
    ASSERT_TRUE(greeted.connect(server.port)) << greeted.error;
    greet(greeted);
    EXPECT_EQ(silent.waitClose(5000), 4003) << silent.error; // no hello in time
    expectPong(greeted, "the connection that said hello");
}

TEST(ServerWebSocket, ClientThatNeverReadsIsDroppedWhileOthersAreServed)
{
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {"--messages-per-second", "1000000"})) << server.why;
    TestClient reader;
    ASSERT_TRUE(reader.connect(server.port)) << reader.error;
    greet(reader);
    ClientOptions deaf;
    deaf.reading = false;
    deaf.receiveBufferBytes = 4096;
    TestClient sleeper;
    ASSERT_TRUE(sleeper.connect(server.port, deaf)) << sleeper.error;

    // Pings whose pongs the sleeper never reads: they fill its socket, then
    // the server's queue for it, and the server drops it.
    const int kPings = 40000;
    int sent = 0;
    while (sent < kPings && sleeper.sendText(kPing, 2000))
        sent++;
    expectPong(reader, "the reading client");

    sleeper.setReading(true);
    int pongs = 0;
    std::string frame;
    while (sleeper.receive(frame, 5000))
        pongs++;
    EXPECT_FALSE(sleeper.isOpen()) << "still open after " << pongs << " of " << sent << " pongs";
    EXPECT_EQ(sleeper.closeCode, 0) << "dropped, not closed with a frame that could never be sent";
    EXPECT_LT(pongs, sent) << "every pong was kept for a client that did not read";
    expectPong(reader, "the reading client, afterwards");
}

TEST(ServerWebSocket, HalfOpenConnectionIsDroppedAfterTheIdleTime)
{
    // One connection per address: the silent one holds the only place
    // until the server gives up on it.
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {"--idle-seconds", "2", "--hello-seconds", "600", "--connections-per-address",
                                     "1"}))
        << server.why;
    ClientOptions silent;
    silent.reading = false; // no pong to the server's pings, as a phone that lost its network
    TestClient gone;
    ASSERT_TRUE(gone.connect(server.port, silent)) << gone.error;

    std::vector<std::unique_ptr<TestClient>> held;
    int status = 0;
    EXPECT_FALSE(accepted(server.port, ClientOptions(), held, status));
    EXPECT_EQ(status, 429);
    // The place comes free within the idle time and a ping's round.
    bool freed = false;
    for (int tries = 0; tries < 40 && !freed; tries++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        freed = accepted(server.port, ClientOptions(), held, status);
    }
    EXPECT_TRUE(freed) << "the silent connection still holds its place after 10 s";
    gone.setReading(true);
    EXPECT_EQ(gone.waitClose(), 0) << gone.error;

    // A connection that answers the pings stays, however long it is quiet.
    ASSERT_EQ(held.size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string nothing;
    EXPECT_FALSE(held[0]->receive(nothing, 4500)); // reading (pings answered) for more than twice the idle time
    EXPECT_TRUE(held[0]->isOpen()) << held[0]->error;
}

TEST(ServerWebSocket, OriginOutsideTheAllowListIsRefused)
{
    ServerProcess server, open;
    ASSERT_TRUE(startServer(server, {"--origin", "https://play.example", "--origin", "http://localhost:8080"}))
        << server.why;
    struct Case {
        const char* origin;
        int status; // 0: accepted
    } cases[] = {
        {"https://play.example", 0},
        {"http://localhost:8080", 0},
        {"", 0}, // no Origin: not a browser
        {"https://evil.example", 403},
        {"https://play.example.evil.example", 403},
        {"http://play.example", 403},
        {"null", 403},
    };
    std::vector<std::unique_ptr<TestClient>> held;
    for (const Case& c : cases) {
        ClientOptions options;
        options.origin = c.origin;
        int status = 0;
        EXPECT_EQ(accepted(server.port, options, held, status), c.status == 0) << c.origin;
        EXPECT_EQ(status, c.status) << c.origin;
    }
    // Without --origin any origin is accepted.
    ASSERT_TRUE(startServer(open, {})) << open.why;
    ClientOptions options;
    options.origin = "https://evil.example";
    int status = 0;
    EXPECT_TRUE(accepted(open.port, options, held, status));
}

TEST(ServerWebSocket, ConnectionsPerAddressAreLimited)
{
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {"--connections-per-address", "2"})) << server.why;
    std::vector<std::unique_ptr<TestClient>> held;
    int status = 0;
    EXPECT_TRUE(accepted(server.port, from("127.0.0.1"), held, status));
    EXPECT_TRUE(accepted(server.port, from("127.0.0.1"), held, status));
    EXPECT_FALSE(accepted(server.port, from("127.0.0.1"), held, status));
    EXPECT_EQ(status, 429);
    EXPECT_TRUE(accepted(server.port, from("127.0.0.2"), held, status)) << "another address has its own limit";
    // A closed connection gives its place back.
    held[0]->close();
    bool again = false;
    for (int tries = 0; tries < 20 && !again; tries++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        again = accepted(server.port, from("127.0.0.1"), held, status);
    }
    EXPECT_TRUE(again);
}

TEST(ServerWebSocket, TrustedProxyReportsTheAddressAndNoOneElseDoes)
{
    // 127.0.0.2 is the proxy; one connection per address, so the address
    // each connection is counted under shows in whether it is accepted.
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {"--trusted-proxy", "127.0.0.2", "--connections-per-address", "1"}))
        << server.why;
    const unsigned char client7[4] = {203, 0, 113, 7};
    const unsigned char client8[4] = {203, 0, 113, 8};
    const unsigned char home1[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0x99};
    struct Case {
        const char* name;
        const char* peer;
        std::string before;
        int status; // 0: accepted
    } cases[] = {
        {"v1 from the proxy: 203.0.113.7", "127.0.0.2", "PROXY TCP4 203.0.113.7 127.0.0.1 51000 8080\r\n", 0},
        {"v2 from the proxy: 203.0.113.7 again", "127.0.0.2", proxyV2Tcp4(client7), 429},
        {"v2 from the proxy: 203.0.113.8", "127.0.0.2", proxyV2Tcp4(client8), 0},
        {"v1 from the proxy: 2001:db8:1:2::1", "127.0.0.2", "PROXY TCP6 2001:db8:1:2::1 ::1 51000 8080\r\n", 0},
        {"v2 from the proxy: the same /64", "127.0.0.2", proxyV2Tcp6(home1), 429},
        {"the proxy's own request", "127.0.0.2", "", 0},
        {"the proxy's own request again", "127.0.0.2", "", 429},
        {"v1 from a stranger", "127.0.0.1", "PROXY TCP4 203.0.113.9 127.0.0.1 51000 8080\r\n", 400},
        {"v2 from a stranger", "127.0.0.1", proxyV2Tcp4(client8), -1},
        {"the stranger, plainly", "127.0.0.1", "", 0},
    };
    std::vector<std::unique_ptr<TestClient>> held;
    for (const Case& c : cases) {
        int status = 0;
        bool ok = accepted(server.port, from(c.peer, c.before), held, status);
        EXPECT_EQ(ok, c.status == 0) << c.name;
        if (c.status > 0) {
            EXPECT_EQ(status, c.status) << c.name;
        }
    }
}

TEST(ServerWebSocket, SigtermClosesEveryWebSocketWith1001AndExits0)
{
    ServerProcess server;
    ASSERT_TRUE(startServer(server, {})) << server.why;
    TestClient first, second;
    ASSERT_TRUE(first.connect(server.port)) << first.error;
    ASSERT_TRUE(second.connect(server.port)) << second.error;
    greet(first);
    // An HTTP connection that has sent nothing yet does not keep it from ending.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket idle(io);
    idle.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port)});

    ::kill(server.pid, SIGTERM);
    EXPECT_EQ(first.waitClose(), 1001) << first.error;
    EXPECT_EQ(second.waitClose(), 1001) << second.error;
    EXPECT_EQ(stopServer(server, 0), 0);
}
