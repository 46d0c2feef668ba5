// vantrel-server's command line: each option where it belongs, bad ones
// refused with one line and status 2, and --help naming every option.
#include "server/server_options.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Puts the program name in front as argv[0], as a real command line has it, and hands the list to
// parseServerOptions. args is taken by value, so a case's own list is left as it was. The tests
// read a return of 1 as a good parse.
int parse(std::vector<const char*> args, ServerOptions& options, std::string& why)
{
    args.insert(args.begin(), "vantrel-server");
    return parseServerOptions(static_cast<int>(args.size()), args.data(), options, why);
}

} // namespace

TEST(ServerOptions, EachOptionSetsItsField)
{
    // Each case pairs a command line with a check on only the fields it sets. The empty line
    // checks the defaults, and repeating --origin or --trusted-proxy must keep every value in the
    // order given, not just the last.
    struct Case {
        std::vector<const char*> args;
        std::function<bool(const ServerOptions&)> holds;
    } cases[] = {
        {{}, [](const ServerOptions& o) { return o.listen == "127.0.0.1" && o.port == 8080 && o.limits.turnSeconds == 0; }},
        {{"--listen", "::", "--port", "0"}, [](const ServerOptions& o) { return o.listen == "::" && o.port == 0; }},
        {{"--port=9000"}, [](const ServerOptions& o) { return o.port == 9000; }},
        {{"--data", "rooms.sqlite", "--sync", "full"},
         [](const ServerOptions& o) { return o.dataFile == "rooms.sqlite" && o.fullSync == 1; }},
        {{"--web", "dist/web", "--access-log"},
         [](const ServerOptions& o) { return o.webDir == "dist/web" && o.accessLog == 1; }},
        {{"--origin", "https://a.example", "--origin", "http://localhost:8080"},
         [](const ServerOptions& o) { return o.origins.size() == 2 && o.origins[1] == "http://localhost:8080"; }},
        {{"--trusted-proxy", "127.0.0.1", "--trusted-proxy", "::1"},
         [](const ServerOptions& o) { return o.trustedProxies.size() == 2; }},
        {{"--process-letter", "K"}, [](const ServerOptions& o) { return o.limits.processLetter == 'K'; }},
        {{"--connections-per-address", "3", "--rooms-per-hour", "4", "--failed-joins-per-minute", "5"},
         [](const ServerOptions& o) {
             return o.limits.connectionsPerAddress == 3 && o.limits.roomsPerAddressPerHour == 4 &&
                    o.limits.failedJoinsPerAddressPerMinute == 5;
         }},
        {{"--max-rooms", "6", "--messages-per-second", "7", "--hello-seconds", "8"},
         [](const ServerOptions& o) {
             return o.limits.maxRooms == 6 && o.limits.messagesPerSecond == 7 && o.limits.helloSeconds == 8;
         }},
        {{"--away-seconds", "9", "--turn-seconds", "10", "--idle-room-seconds", "11", "--idle-seconds", "12"},
         [](const ServerOptions& o) {
             return o.limits.awaySeconds == 9 && o.limits.turnSeconds == 10 && o.limits.idleRoomSeconds == 11 &&
                    o.idleSeconds == 12;
         }},
    };
    // A fresh ServerOptions for each case keeps one case's fields from showing in the next; shown
    // joins the arguments only to name the case when it fails.
    for (const Case& c : cases) {
        ServerOptions options;
        std::string why;
        std::string shown;
        for (const char* arg : c.args)
            shown += std::string(arg) + " ";
        ASSERT_EQ(parse(c.args, options, why), 1) << shown << why;
        EXPECT_TRUE(c.holds(options)) << shown;
    }
}

// These run the real program through runServer rather than the parser, so the exit status and both
// output streams are checked: status 2, nothing on stdout, and stderr that starts with the
// program's name and holds exactly one line.
TEST(ServerOptions, BadArgumentsExitWithOneLineAndStatus2)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--port"},
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port", "80x"},
        {"--listen", "localhost"},
        {"--sync", "fast"},
        {"--origin", "play.example"},
        {"--origin", "https://play.example/page"},
        {"--trusted-proxy", "127.0.0.0/8"},
        {"--process-letter", "ab"},
        {"--process-letter", "a"},
        {"--process-letter", "O"}, // not in the room codes: it reads as 0
        {"--process-letter", "7"},
        {"--idle-seconds", "0"},
        {"--connections-per-address", "0"},
        {"--messages-per-second", ""},
        {"--turn-seconds", "99999999999"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string out, err;
        EXPECT_EQ(runServer(args, out, err), 2) << args[0];
        EXPECT_EQ(out, "") << args[0];
        EXPECT_EQ(err.find("vantrel-server: "), 0u) << err;
        // The first newline must be the last byte. An empty err passes this line, since find gives
        // npos and size() - 1 wraps round to the same value, but it then fails the check above.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line: " << err;
    }
}

// --help exits 0 and names each option on stdout, those that take a value with their placeholder,
// such as --port N.
TEST(ServerOptions, HelpNamesEveryOption)
{
    std::string out, err;
    ASSERT_EQ(runServer({"--help"}, out, err), 0);
    for (const char* name :
         {"--listen ADDR", "--port N", "--data FILE", "--sync", "--web DIR", "--origin ORIGIN", "--trusted-proxy ADDR",
          "--process-letter L", "--connections-per-address N", "--rooms-per-hour N", "--failed-joins-per-minute N",
          "--max-rooms N", "--messages-per-second N", "--hello-seconds N", "--away-seconds N", "--turn-seconds N",
          "--idle-room-seconds N", "--idle-seconds N", "--access-log", "--help"})
        EXPECT_NE(out.find(name), std::string::npos) << name;
}

// The first server holds the address and port, so the second cannot listen and must exit 1 with a
// message naming both. The data-file run uses port 0, any free port, so only opening the file can
// fail.
TEST(ServerOptions, CannotListenOrOpenTheDataFileExits1)
{
    ServerProcess first;
    ASSERT_TRUE(startServer(first, {})) << first.why;
    std::string out, err;
    EXPECT_EQ(runServer({"--listen", "127.0.0.1", "--port", std::to_string(first.port)}, out, err), 1);
    EXPECT_NE(err.find("vantrel-server: cannot listen on 127.0.0.1 port " + std::to_string(first.port)),
              std::string::npos)
        << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(runServer({"--port", "0", "--data", "/nonexistent-folder/rooms.sqlite"}, out, err), 1);
    EXPECT_NE(err.find("vantrel-server: cannot open /nonexistent-folder/rooms.sqlite"), std::string::npos) << err;
}
