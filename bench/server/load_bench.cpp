// The room server under load: rooms of three people, each room making one
// move every two seconds, every player on a WebSocket of its own.
//
//   vantrel-load-bench --server build/vantrel-server [--rooms 3334]
//                      [--seconds 60] [--move-ms 2000] [--port N]
//                      [--strong-rooms N]
//
// Starts the server (pinned to the first core, limits per address raised,
// its rooms in a temporary SQLite file) unless --port names one already
// listening on 127.0.0.1, pins itself to the second core, connects the
// rooms a few hundred handshakes at a time, plays for --seconds, and
// prints the connections, the moves a second, the median and 99th
// percentile from a move sent to its state received, and the server's
// resident memory in all and per connection. It only ever talks to
// 127.0.0.1, stops by itself, and stops the server it started.
//
// --strong-rooms N adds N rooms ("computer": "strong") of one person and
// two seats of the strong computer, which the server drives on its own
// clock: their thinking shares the server's loop with every other room,
// and shows in every room's move-to-state times. For those rooms it also
// prints how long a strong computer's turn took, from the state that gave
// it the turn to the state with its move (the rules wait 500 ms; more is
// the server being late with its thinking), and with a server it started,
// the share of a core the server used in the measured window.

#include "protocol/protocol_messages.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string server;
    int port = 0;
    int rooms = 3334;
    int seconds = 60;
    int moveMs = 2000;
    int handshakes = 200; // connections being set up at once
    int strongRooms = 0;  // rooms of one person and two strong computers
};

struct Bench;
struct Player;

struct BenchRoom {
    std::string code;
    Player* seats[3] = {};
    int people = 3;                  // seats 0..people-1 are ours
    std::string computer = "standard";
    int joined = 0;
};

struct Player : std::enable_shared_from_this<Player> {
    Bench& bench;
    BenchRoom& room;
    int seat;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::deque<std::string> queue;
    bool writing = false;
    asio::steady_timer timer;
    int scheduledTurn = -1; // the turn a move is waiting for
    int awaitedTurn = -1;   // a move was sent; the state with this turn answers it
    Clock::time_point sentAt;
    int seenTurn = -1, seenCurrent = -1; // the last state's turn and seat to move
    Clock::time_point seenAt;


    Player(Bench& b, BenchRoom& r, int s, asio::io_context& io) : bench(b), room(r), seat(s), ws(io), timer(io) {}
    void start();
    void send(std::string text);
    void read();
    void onMessage(const std::string& text);
};

struct Bench {
    Options options;
    asio::io_context io;
    tcp::endpoint server;
    std::vector<std::unique_ptr<BenchRoom>> rooms;
    std::vector<std::shared_ptr<Player>> players;
    size_t nextToStart = 0;
    int settingUp = 0, connected = 0, failed = 0, seated = 0;
    bool measuring = false;
    long long moves = 0;
    std::vector<double> latencies; // ms
    std::vector<double> strongTurns; // ms, a strong computer's turn to its move
    std::mt19937 jitter{ 12345 };
};

static void startMore(Bench& b);

void Player::start()
{
    auto self = shared_from_this();
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(30));
    beast::get_lowest_layer(ws).async_connect(bench.server, [self](beast::error_code ec) {
        if (ec) {
            self->bench.failed++;
            self->bench.settingUp--;
            startMore(self->bench);
            return;
        }
        beast::get_lowest_layer(self->ws).expires_never();
        self->ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        self->ws.async_handshake("127.0.0.1", "/ws", [self](beast::error_code ec2) {
            self->bench.settingUp--;
            if (ec2) {
                self->bench.failed++;
                startMore(self->bench);
                return;
            }
            self->bench.connected++;
            self->send(helloMessage());
            if (self->seat == 0)
                self->send(createMessage(self->room.computer));
            else
                self->send(joinMessage(self->room.code));
            self->read();
            startMore(self->bench);
        });
    });
}

void Player::send(std::string text)
{
    queue.push_back(std::move(text));
    if (writing)
        return;
    writing = true;
    auto self = shared_from_this();
    auto next = std::make_shared<std::function<void()>>();
    *next = [self, next]() {
        if (self->queue.empty()) {
            self->writing = false;
            return;
        }
        self->ws.text(true);
        self->ws.async_write(asio::buffer(self->queue.front()), [self, next](beast::error_code ec, size_t) {
            if (ec) {
                self->writing = false;
                return;
            }
            self->queue.pop_front();
            (*next)();
        });
    };
    (*next)();
}

void Player::read()
{
    auto self = shared_from_this();
    ws.async_read(buffer, [self](beast::error_code ec, size_t) {
        if (ec)
            return;
        const std::string text = beast::buffers_to_string(self->buffer.data());
        self->buffer.consume(self->buffer.size());
        self->onMessage(text);
        self->read();
    });
}

void Player::onMessage(const std::string& text)
{
    ServerMessage m;
    std::string why;
    if (!readServerMessage(text, m, why))
        return;
    if (m.type == ServerJoined) {
        if (seat == 0) {
            room.code = m.room;
            // The others come in once the room exists.
            for (int k = 1; k < room.people; k++)
                room.seats[k]->start();
            bench.settingUp += room.people - 1;
        }
        if (++room.joined == room.people)
            room.seats[0]->send(startMessage());
        bench.seated++;
        return;
    }
    if (m.type != ServerState)
        return;
    const RoomState& s = m.state;
    const Clock::time_point at = Clock::now();
    if (room.computer == "strong" && bench.measuring && seenCurrent >= 0 && seenCurrent != seat &&
        s.turn == seenTurn + 1 && s.last.seat == seenCurrent && !s.last.pass)
        bench.strongTurns.push_back(std::chrono::duration<double, std::milli>(at - seenAt).count());
    seenTurn = s.turn;
    seenCurrent = s.phase == "playing" ? s.current : -1;
    seenAt = at;
    if (awaitedTurn >= 0 && s.turn >= awaitedTurn) {
        if (bench.measuring) {
            bench.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
            bench.moves++;
        }
        awaitedTurn = -1;
    }
    const bool mine = s.phase == "playing" && s.current == seat && !s.moves.empty();
    const bool again = s.phase == "over" && seat == 0;
    if ((mine || again) && scheduledTurn != s.turn) {
        scheduledTurn = s.turn;
        // The first move of a room at a random moment, so the rooms' moves
        // spread evenly over the two seconds.
        int wait = bench.options.moveMs;
        if (s.turn == 0 && !again)
            wait = std::uniform_int_distribution<int>(0, bench.options.moveMs)(bench.jitter);
        timer.expires_after(std::chrono::milliseconds(wait));
        auto self = shared_from_this();
        const RoomState state = s;
        timer.async_wait([self, state, again](beast::error_code ec) {
            if (ec)
                return;
            if (again) {
                self->send(againMessage());
                return;
            }
            self->sentAt = Clock::now();
            self->awaitedTurn = state.turn + 1;
            self->send(moveMessage(state.match, state.turn, state.moves[0].card, state.moves[0].node));
        });
    }
}

// Seat 0 of the next room, while fewer than `handshakes` are under way;
// seats 1 and 2 follow once the room is made.
static void startMore(Bench& b)
{
    while (b.settingUp < b.options.handshakes && b.nextToStart < b.rooms.size()) {
        BenchRoom& room = *b.rooms[b.nextToStart++];
        b.settingUp++;
        room.seats[0]->start();
    }
}

static long long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    return -1;
}

// The CPU time a process has used so far (user and system), in seconds.
static double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')'); // the name may hold spaces
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int k = 3; k <= 15 && fields >> field; k++) {
        if (k == 14)
            user = std::atoll(field.c_str());
        if (k == 15)
            system = std::atoll(field.c_str());
    }
    return double(user + system) / sysconf(_SC_CLK_TCK);
}

static void pinTo(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// Starts the server on a port the kernel picks; returns its pid and port.
static pid_t startServer(const Options& o, const std::string& dataFile, int& port)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        pinTo(0);
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        const std::string big = std::to_string(o.rooms * 3 + o.strongRooms + 1000);
        execl(o.server.c_str(), o.server.c_str(), "--listen", "127.0.0.1", "--port", "0", "--data", dataFile.c_str(),
              "--connections-per-address", big.c_str(), "--rooms-per-hour", big.c_str(), "--max-rooms", big.c_str(),
              "--failed-joins-per-minute", big.c_str(), static_cast<char*>(nullptr));
        std::perror("exec vantrel-server");
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    const char* word = "vantrel-server: listening on http://127.0.0.1:";
    if (line.rfind(word, 0) != 0) {
        std::fprintf(stderr, "load-bench: the server said \"%s\"\n", line.c_str());
        kill(pid, SIGKILL);
        return -1;
    }
    port = std::atoi(line.c_str() + std::strlen(word));
    // Its further lines are not read: let them go.
    if (fork() == 0) {
        while (read(out[0], &c, 1) == 1) {
        }
        _exit(0);
    }
    close(out[0]);
    return pid;
}

static int parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&](int& field) {
            if (i + 1 >= argc)
                return false;
            field = std::atoi(argv[++i]);
            return true;
        };
        bool ok = true;
        if (a == "--server" && i + 1 < argc)
            o.server = argv[++i];
        else if (a == "--port")
            ok = value(o.port);
        else if (a == "--rooms")
            ok = value(o.rooms);
        else if (a == "--seconds")
            ok = value(o.seconds);
        else if (a == "--move-ms")
            ok = value(o.moveMs);
        else if (a == "--handshakes")
            ok = value(o.handshakes);
        else if (a == "--strong-rooms")
            ok = value(o.strongRooms);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "usage: %s --server PATH | --port N [--rooms N] [--seconds N] [--move-ms N] [--handshakes N] [--strong-rooms N]\n", argv[0]);
            return 0;
        }
    }
    if ((o.server.empty() && o.port <= 0) || o.rooms < 1 || o.rooms > 20000 || o.seconds < 1 || o.seconds > 3600 || o.moveMs < 10 ||
        o.strongRooms < 0 || o.strongRooms > 20000) {
        std::fprintf(stderr, "load-bench: give --server PATH or --port N, 1..20000 rooms, 1..3600 seconds\n");
        return 0;
    }
    return 1;
}

int main(int argc, char** argv)
{
    Bench b;
    if (!parse(argc, argv, b.options))
        return 2;
    const Options& o = b.options;
    const int people = o.rooms * 3 + o.strongRooms;

    // Three connections a room, ours and the server's.
    rlimit files;
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, static_cast<rlim_t>(people) * 2 + 1000);
    setrlimit(RLIMIT_NOFILE, &files);

    char folder[] = "/tmp/vantrel-load-XXXXXX";
    pid_t server = -1;
    int port = o.port;
    if (port <= 0) {
        if (!mkdtemp(folder)) {
            std::perror("load-bench: mkdtemp");
            return 1;
        }
        server = startServer(o, std::string(folder) + "/rooms.sqlite", port);
        if (server < 0)
            return 1;
    }
    pinTo(1);
    b.server = tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));

    for (int r = 0; r < o.rooms + o.strongRooms; r++) {
        b.rooms.push_back(std::make_unique<BenchRoom>());
        if (r >= o.rooms) {
            b.rooms.back()->people = 1;
            b.rooms.back()->computer = "strong";
        }
        for (int s = 0; s < b.rooms.back()->people; s++) {
            b.players.push_back(std::make_shared<Player>(b, *b.rooms.back(), s, b.io));
            b.rooms.back()->seats[s] = b.players.back().get();
        }
    }
    const auto began = Clock::now();
    startMore(b);

    // Set up (at most two minutes), then a few seconds to settle, then the
    // measured window; every phase has its end.
    asio::steady_timer phase(b.io);
    std::function<void()> check;
    Clock::time_point windowStart;
    double serverCpuAtStart = -1, benchCpuAtStart = -1;
    check = [&]() {
        const bool allSeated = b.seated + b.failed >= people;
        if (!b.measuring && (allSeated || Clock::now() - began > std::chrono::minutes(2))) {
            const double setup = std::chrono::duration<double>(Clock::now() - began).count();
            std::printf("connections: %d of %d in %.1f s (%d failed)\n", b.connected, people, setup, b.failed);
            std::fflush(stdout);
            phase.expires_after(std::chrono::seconds(5));
            phase.async_wait([&](beast::error_code) {
                b.measuring = true;
                windowStart = Clock::now();
                if (server > 0)
                    serverCpuAtStart = cpuSeconds(server);
                benchCpuAtStart = cpuSeconds(getpid());
                phase.expires_after(std::chrono::seconds(o.seconds));
                phase.async_wait([&](beast::error_code) { b.io.stop(); });
            });
            return;
        }
        phase.expires_after(std::chrono::milliseconds(200));
        phase.async_wait([&](beast::error_code) { check(); });
    };
    check();
    b.io.run();

    const double window = std::chrono::duration<double>(Clock::now() - windowStart).count();
    const double serverCpu = server > 0 && serverCpuAtStart >= 0 ? cpuSeconds(server) - serverCpuAtStart : -1;
    const double benchCpu = cpuSeconds(getpid()) - benchCpuAtStart;
    std::sort(b.latencies.begin(), b.latencies.end());
    auto at = [&](double q) { return b.latencies.empty() ? -1.0 : b.latencies[static_cast<size_t>(q * (b.latencies.size() - 1))]; };
    const long long kb = server > 0 ? residentKb(server) : -1;
    std::printf("rooms: %d, players connected: %d\n", o.rooms, b.connected);
    if (o.strongRooms)
        std::printf("strong rooms: %d (one person, two strong computers each)\n", o.strongRooms);
    std::printf("moves: %lld in %.1f s, %.1f a second (goal %.1f)\n", b.moves, window, b.moves / window, o.rooms * 1000.0 / o.moveMs);
    std::printf("move to state: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n", at(0.5), at(0.99), at(1.0));
    if (!b.strongTurns.empty()) {
        std::sort(b.strongTurns.begin(), b.strongTurns.end());
        const std::vector<double>& t = b.strongTurns;
        std::printf("strong computer's turns: %zu, turn to move median %.0f ms, 99th percentile %.0f ms, worst %.0f ms (the rules wait 500 ms)\n",
                    t.size(), t[t.size() / 2], t[static_cast<size_t>(0.99 * (t.size() - 1))], t.back());
    }
    // CPU time is the figure that holds on a busy machine: the latencies
    // there also measure the wait for a core.
    if (serverCpu >= 0 && b.moves > 0)
        std::printf("server CPU: %.1f s in the %.1f s window (%.0f %% of a core), %.0f us a move\n", serverCpu, window,
                    100 * serverCpu / window, 1e6 * serverCpu / b.moves);
    std::printf("load generator CPU: %.1f s (%.0f %% of a core)\n", benchCpu, 100 * benchCpu / window);
    if (kb > 0)
        std::printf("server memory: %.1f MiB resident, %.1f KiB a connection\n", kb / 1024.0, b.connected ? double(kb) / b.connected : 0.0);
    if (server > 0) {
        kill(server, SIGTERM);
        int status;
        waitpid(server, &status, 0);
        std::string rm = std::string("rm -rf ") + folder;
        if (std::system(rm.c_str()) != 0)
            std::fprintf(stderr, "load-bench: could not remove %s\n", folder);
    }
    return b.connected == people ? 0 : 1;
}
