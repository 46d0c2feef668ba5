// Two vantrel-server processes behind Debian's HAProxy, as the hosting
// notes set them up: each process owns the rooms whose codes begin with
// its letter, a `create` on a bare /ws lands on either, and a client that
// knows its room connects to /ws?room=CODE, which the proxy sends to the
// owner by the code's first letter.
#include "room_client.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace {

// A port nobody listens on now, for HAProxy's own.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

bool accepting(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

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

// HAProxy in the foreground on a configuration of the test's own, stopped
// at the end.
struct Proxy {
    pid_t pid = -1;
    int port = 0;
    std::string configuration;

    bool start(int portA, int portB, std::string& why)
    {
        const char* program = VANTREL_HAPROXY_PROGRAM;
        if (!*program) {
            why = "haproxy is not installed (Debian's haproxy; sh scripts/test.sh installs it)";
            return false;
        }
        port = freePort();
        char name[] = "/tmp/vantrel-haproxy-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0 || port == 0) {
            why = "no file or port for haproxy";
            return false;
        }
        ::close(fd);
        configuration = name;
        std::ofstream(configuration) << proxyConfiguration(port, portA, portB);
        pid = ::fork();
        if (pid == 0) {
            ::execl(program, program, "-db", "-f", configuration.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int k = 0; k < 100; k++) {
            if (accepting(port))
                return true;
            int status;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                why = "haproxy ended at start (its messages are above)";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        why = "haproxy did not listen within 10 s";
        return false;
    }

    ~Proxy()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (!configuration.empty())
            std::remove(configuration.c_str());
    }
};

std::string roomPath(const std::string& room) { return "/ws?room=" + room; }

} // namespace

TEST(ServerBehindHaproxy, RoomsLandOnBothProcessesAndJoinsReachTheirOwner)
{
    ServerProcess processA, processB;
    ASSERT_TRUE(startServer(processA, {"--process-letter", "A", "--trusted-proxy", "127.0.0.1"})) << processA.why;
    ASSERT_TRUE(startServer(processB, {"--process-letter", "B", "--trusted-proxy", "127.0.0.1"})) << processB.why;
    Proxy proxy;
    std::string why;
    ASSERT_TRUE(proxy.start(processA.port, processB.port, why)) << why;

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
