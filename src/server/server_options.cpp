/*
 * Turns vantrel-server's arguments into ServerOptions. Each argument is tried as a flag, bare or
 * with an inline value, first against a table of numeric options and then against a list of text
 * options. A value not given inline is taken from the next argument. Numbers are range-checked
 * digit by digit and stored through member pointers into either the options or their hub limits,
 * while text values are checked one option at a time. Any failure stops parsing with a single line
 * that starts with the program's name.
 */
#include "server/server_options.h"

#include "protocol/protocol_messages.h"
#include "server/net_address.h"

#include <cstring>

// The text main prints for --help; its defaults and ranges are the ones kNumbers and ServerOptions
// hold, so a change to either belongs here too.
const char* serverUsage()
{
    return "usage: vantrel-server [OPTION]...\n"
           "The room server of Vantrel: online play over WebSocket at /ws (and /ws?room=CODE),\n"
           "the web game from /, and /healthz for proxies, all on one port (plain HTTP:\n"
           "put nginx or HAProxy in front for TLS). Its first line on standard output is\n"
           "\"vantrel-server: listening on http://HOST:PORT/\"; SIGTERM or SIGINT closes every\n"
           "WebSocket with code 1001 and ends it with status 0. Bad arguments: status 2.\n"
           "\n"
           "  --listen ADDR                  the IPv4 or IPv6 address to listen on (default 127.0.0.1;\n"
           "                                 :: listens on every address, IPv4 too)\n"
           "  --port N                       the TCP port (default 8080; 0: one the kernel picks)\n"
           "  --data FILE                    keep rooms, seats and matches in this SQLite file\n"
           "                                 (default: nothing is kept across a restart)\n"
           "  --sync normal|full             SQLite's synchronous setting: normal survives a killed\n"
           "                                 process, full a power cut too (default normal)\n"
           "  --web DIR                      serve the web build (scripts/build-web.sh: dist/web) from /\n"
           "  --origin ORIGIN                accept WebSocket upgrades whose Origin header is ORIGIN\n"
           "                                 (repeatable, e.g. https://play.example; none given: any;\n"
           "                                 a client that sends no Origin is not a browser and passes)\n"
           "  --trusted-proxy ADDR           believe a PROXY protocol header (v1 or v2) from ADDR\n"
           "                                 (repeatable): the address it reports is the client's\n"
           "  --process-letter L             the first letter of every room code made here: A to Z\n"
           "                                 but I and O (default A), for several processes behind\n"
           "                                 one proxy that routes by a room's letter\n"
           "  --connections-per-address N    WebSocket connections per address (default 16; IPv6\n"
           "                                 addresses count per /64)\n"
           "  --rooms-per-hour N             rooms made per address per hour (default 10)\n"
           "  --failed-joins-per-minute N    failed joins per address per minute (default 20)\n"
           "  --max-rooms N                  rooms in all (default 100000)\n"
           "  --messages-per-second N        messages per connection per second (default 20)\n"
           "  --hello-seconds N              a connection must say hello within N s (default 10)\n"
           "  --away-seconds N               a person gone N s is played by the computer (default 60)\n"
           "  --turn-seconds N               past N s the computer moves for a seat (default 0: off)\n"
           "  --idle-room-seconds N          a room untouched N s is removed (default 86400)\n"
           "  --idle-seconds N               a WebSocket that sends nothing for N s, not even a pong\n"
           "                                 to the server's pings, is dropped (default 300)\n"
           "  --access-log                   print a line on standard error for each HTTP answer:\n"
           "                                 METHOD TARGET STATUS BYTES (BYTES: all that was written,\n"
           "                                 headers included)\n"
           "  --help                         print this text\n";
}

// Matches "--name" or "--name=value"; sets inlineValue for the latter.
static int matchFlag(const char* arg, const char* name, const char*& inlineValue)
{
    // A prefix match alone is not enough: --portal must not pass as --port, so the character after
    // the name has to end the argument or be '='.
    std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return 0;
    if (arg[n] == '\0') {
        inlineValue = nullptr;
        return 1;
    }
    if (arg[n] == '=') {
        inlineValue = arg + n + 1;
        return 1;
    }
    return 0;
}

// A whole number from `low` to `high`, digits only.
static int parseNumber(const char* text, long low, long high, int& out)
{
    // An empty value is refused rather than read as zero.
    if (*text == '\0')
        return 0;
    long value = 0;
    for (const char* c = text; *c; c++) {
        // Only digits count: a sign, a space or a decimal point makes the value invalid.
        if (*c < '0' || *c > '9')
            return 0;
        value = value * 10 + (*c - '0');
        // The bound is checked after every digit, so a long run of digits is refused as soon as it
        // passes high: for --port, "65536" fails on its fifth digit.
        if (value > high)
            return 0;
    }
    if (value < low)
        return 0;
    out = static_cast<int>(value);
    return 1;
}

namespace {

// The options that take a whole number, and where it goes.
struct NumberOption {
    const char* name;
    // The inclusive range the value must fall in, also quoted in the error message.
    long low, high;
    // Where the value goes in ServerOptions itself; null when it goes in the hub limits instead.
    int ServerOptions::*field;
    // Where it goes in ServerOptions::limits; every row of kNumbers sets exactly one of the two
    // pointers.
    int HubLimits::*limit;
};

const long kMaxSeconds = 100L * 365 * 86400; // far beyond any wait, still an int

// Each row names the flag, its inclusive range and one destination; parseServerOptions tries every
// row against each argument.
const NumberOption kNumbers[] = {
    {"--port", 0, 65535, &ServerOptions::port, nullptr},
    {"--idle-seconds", 1, 86400, &ServerOptions::idleSeconds, nullptr},
    {"--connections-per-address", 1, 1000000, nullptr, &HubLimits::connectionsPerAddress},
    {"--rooms-per-hour", 0, 1000000, nullptr, &HubLimits::roomsPerAddressPerHour},
    {"--failed-joins-per-minute", 0, 1000000, nullptr, &HubLimits::failedJoinsPerAddressPerMinute},
    {"--max-rooms", 0, 100000000, nullptr, &HubLimits::maxRooms},
    {"--messages-per-second", 1, 1000000, nullptr, &HubLimits::messagesPerSecond},
    {"--hello-seconds", 1, 86400, nullptr, &HubLimits::helloSeconds},
    {"--away-seconds", 0, 86400, nullptr, &HubLimits::awaySeconds},
    {"--turn-seconds", 0, 86400, nullptr, &HubLimits::turnSeconds},
    {"--idle-room-seconds", 1, kMaxSeconds, nullptr, &HubLimits::idleRoomSeconds},
};

// Options whose value is text, each checked by setText; a name added here needs a branch there
// too, or its value is accepted and dropped.
const char* const kTexts[] = {"--listen", "--data",          "--sync",          "--web",
                              "--origin", "--trusted-proxy", "--process-letter"};

} // namespace

static std::string fail(const std::string& line)
{
    // Every error line starts with the program's name and points at --help; main prints it and
    // exits with status 2.
    return "vantrel-server: " + line + " (see --help)";
}

// The option of a text value, checked.
static int setText(ServerOptions& options, const std::string& name, const std::string& value, std::string& why)
{
    if (name == "--listen") {
        if (!isIpAddress(value)) {
            why = fail("--listen takes an IPv4 or IPv6 address, not '" + value + "'");
            return 0;
        }
        // A later --listen replaces an earlier one, while --origin and --trusted-proxy add to
        // their lists.
        options.listen = value;
    } else if (name == "--data") {
        if (value.empty()) {
            why = fail("--data takes a file name");
            return 0;
        }
        options.dataFile = value;
    } else if (name == "--sync") {
        if (value != "normal" && value != "full") {
            why = fail("--sync takes normal or full, not '" + value + "'");
            return 0;
        }
        // Only "full" sets fullSync and "normal" clears it, so the last --sync given wins.
        options.fullSync = value == "full";
    } else if (name == "--web") {
        if (value.empty()) {
            why = fail("--web takes a folder");
            return 0;
        }
        options.webDir = value;
    } else if (name == "--origin") {
        // An origin is what a browser sends: scheme://host[:port], no path.
        std::size_t scheme = value.find("://");
        if (scheme == std::string::npos || scheme == 0 || scheme + 3 == value.size() ||
            value.find('/', scheme + 3) != std::string::npos) {
            why = fail("--origin takes an origin such as https://play.example, not '" + value + "'");
            return 0;
        }
        options.origins.push_back(value);
    } else if (name == "--trusted-proxy") {
        if (!isIpAddress(value)) {
            why = fail("--trusted-proxy takes an IPv4 or IPv6 address, not '" + value + "'");
            return 0;
        }
        options.trustedProxies.push_back(value);
    } else if (name == "--process-letter") {
        // A letter of the room codes' own alphabet, or no code made here
        // could ever be typed in.
        if (value.size() != 1 || value[0] < 'A' || value[0] > 'Z' || !std::strchr(roomCodeLetters, value[0])) {
            why = fail("--process-letter takes one capital letter of the room codes (" + std::string(roomCodeLetters) +
                       ", letters only), not '" + value + "'");
            return 0;
        }
        // The A-to-Z check runs before strchr, which would otherwise find a '\0' at the end of
        // roomCodeLetters; only a letter in that list reaches here.
        options.limits.processLetter = value[0];
    }
    return 1;
}

int parseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::string& why)
{
    // Starting from defaults means nothing from an earlier call survives, and limits start
    // default-constructed.
    options = ServerOptions();
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        // Help is recorded, not acted on: parsing goes on, so "--help --bogus" still fails with
        // status 2, and main prints usage only when every argument parsed.
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = 1;
            continue;
        }
        // --help and --access-log take no value and have no --name=value form, so "--access-log=1"
        // is an unknown argument.
        if (std::strcmp(arg, "--access-log") == 0) {
            options.accessLog = 1;
            continue;
        }
        const char* value = nullptr;
        const NumberOption* number = nullptr;
        const char* text = nullptr;
        // matchFlag sets value only when it matches, so a failed try leaves it as it was.
        for (const NumberOption& option : kNumbers)
            if (matchFlag(arg, option.name, value))
                number = &option;
        // Text names are tried only when no numeric one matched.
        for (const char* name : kTexts)
            if (!number && matchFlag(arg, name, value))
                text = name;
        if (!number && !text) {
            why = fail(std::string("unknown argument '") + arg + "'");
            return 0;
        }
        const char* name = number ? number->name : text;
        // Without an inline value the next argument is taken whatever it looks like, so "--data
        // --port" keeps a file named --port.
        if (!value) {
            if (i + 1 >= argc) {
                why = fail(std::string(name) + " needs a value");
                return 0;
            }
            // The increment consumes the value so the loop does not read it again as a flag.
            value = argv[++i];
        }
        // A refused text value has its message already written by setText.
        if (text) {
            if (!setText(options, name, value, why))
                return 0;
            continue;
        }
        int parsed = 0;
        if (!parseNumber(value, number->low, number->high, parsed)) {
            // For example "--port x" gives "--port takes a whole number from 0 to 65535, not 'x'".
            why = fail(std::string(name) + " takes a whole number from " + std::to_string(number->low) + " to " +
                       std::to_string(number->high) + ", not '" + value + "'");
            return 0;
        }
        // For example --max-rooms=500 lands in options.limits.maxRooms, and --port 80 lands in
        // options.port.
        if (number->field)
            options.*(number->field) = parsed;
        else
            options.limits.*(number->limit) = parsed;
    }
    // Every argument was used; options nobody gave keep their defaults.
    return 1;
}
