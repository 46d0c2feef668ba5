// Two vantrel-server processes behind Debian's HAProxy, as the hosting
// notes set them up: each process owns the rooms whose codes begin with
// its letter, a `create` on a bare /ws lands on either, and a client that
// knows its room connects to /ws?room=CODE, which the proxy sends to the
// owner by the code's first letter.
#include "proxy_process.h"
#include "room_client.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

// The routing of the hosting notes, for two processes.
std::string proxyConfiguration(int port, int portA, int portB)
{
    const std::string a = "127.0.0.1:" + std::to_string(portA);
    const std::string b = "127.0.0.1:" + std::to_string(portB);
    return "defaults\n"
           "    mode http\n"
           "    timeout connect 5s\n"
           "    timeout client 30s\n"
           "    timeout server 30s\n"
           "    timeout tunnel 1h\n"
           "frontend rooms\n"
           "    bind 127.0.0.1:" + std::to_string(port) + "\n"
           "    use_backend process_a if { url_param(room) -m beg -i A }\n"
           "    use_backend process_b if { url_param(room) -m beg -i B }\n"
           "    default_backend any_process\n"
           "backend any_process\n"
           "    balance roundrobin\n"
           "    option httpchk GET /healthz\n"
           "    server a " + a + " check send-proxy-v2\n"
           "    server b " + b + " check send-proxy-v2\n"
           "backend process_a\n"
           "    server a " + a + " send-proxy-v2\n"
           "backend process_b\n"
           "    server b " + b + " send-proxy-v2\n";
}

std::string roomPath(const std::string& room) { return "/ws?room=" + room; }

} // namespace

TEST(ServerBehindHaproxy, RoomsLandOnBothProcessesAndJoinsReachTheirOwner)
{
    ServerProcess processA, processB;
    ASSERT_TRUE(startServer(processA, {"--process-letter", "A", "--trusted-proxy", "127.0.0.1"})) << processA.why;
    ASSERT_TRUE(startServer(processB, {"--process-letter", "B", "--trusted-proxy", "127.0.0.1"})) << processB.why;
    ProxyProcess proxy;
    std::string why;
    ASSERT_TRUE(prepareProxy(proxy, why)) << why;
    ASSERT_TRUE(startProxy(proxy, proxyConfiguration(proxy.port, processA.port, processB.port), why)) << why;

    // Rooms made through the proxy: some on each process, each code
    // naming its owner.
    RoomClient makers[6];
    std::set<char> letters;
    for (RoomClient& maker : makers) {
        ASSERT_TRUE(maker.enter(proxy.port, createMessage("standard"))) << maker.error;
        letters.insert(maker.room[0]);
    }
    EXPECT_EQ(letters, (std::set<char>{'A', 'B'}));

    // A friend with the code, in any case and with a dash, joins each room
    // through the proxy; the seat's holder comes back with resume.
    for (RoomClient& maker : makers) {
        std::string typed = maker.room.substr(0, 4) + "-" + maker.room.substr(4);
        for (char& c : typed)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        RoomClient friendly;
        ASSERT_TRUE(friendly.enter(proxy.port, joinMessage(typed), roomPath(typed))) << maker.room << ": " << friendly.error;
        EXPECT_EQ(friendly.room, maker.room);
        EXPECT_EQ(friendly.seat, 1);
        ASSERT_TRUE(maker.nextState()) << maker.error;
        EXPECT_TRUE(maker.state.seats[1].person);

        maker.client.close();
        RoomClient back;
        ASSERT_TRUE(back.enter(proxy.port, resumeMessage(maker.room, maker.token), roomPath(maker.room)))
            << maker.room << ": " << back.error;
        EXPECT_EQ(back.seat, 0);
    }

    // The routing is what finds the room: straight to the other process,
    // the same join finds nothing.
    const std::string& room = makers[0].room;
    RoomClient lost;
    EXPECT_FALSE(lost.enter(room[0] == 'A' ? processB.port : processA.port, joinMessage(room)));
    EXPECT_NE(lost.error.find("no-room"), std::string::npos) << lost.error;
}
