// Frames of any content from several connections into the room server's
// hub: each line of the input is one event.
//
//   0..3 TEXT   connection 0..3 sends TEXT as a text frame ($ROOM and
//               $TOKEN stand for a room made before the input starts and
//               the token of its seat 0)
//   #N          connection N sends a binary frame
//   !N          connection N is gone
//   ~C          the clock moves on by C's code times 100 ms, and ticks
//
// Before the input, connection 0 has said hello and made the room, so the
// frames reach a lobby that can start a match. Every frame the hub sends
// back must read as a message of protocol 1; the hub must never crash,
// hang or leak.

#include "protocol/protocol_messages.h"
#include "server/hub.h"
#include "util/clock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

static void checkOutput(Hub& hub)
{
    for (const HubOutput& out : hubTakeOutput(hub)) {
        if (out.closeCode)
            continue;
        ServerMessage m;
        std::string why;
        if (out.text.size() > 16384 || !readServerMessage(out.text, m, why)) {
            std::fprintf(stderr, "the hub sent a frame no client can read (%s): %s\n", why.c_str(), out.text.c_str());
            std::abort();
        }
    }
}

static std::string replaced(std::string text, const std::string& word, const std::string& by)
{
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
    return text;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int now = 1000;
    useManualClock(now);
    HubLimits limits;
    limits.helloSeconds = 5;
    std::string why;
    Hub* hub = hubCreate(limits, nullptr, now, why);
    int connections[4];
    for (int k = 0; k < 4; k++)
        connections[k] = hubOpen(*hub, k < 2 ? "127.0.0.1" : "::1", now);
    hubText(*hub, connections[0], helloMessage(), now);
    hubText(*hub, connections[0], createMessage("standard"), now);
    std::string room, token;
    for (const HubOutput& out : hubTakeOutput(*hub)) {
        ServerMessage m;
        if (readServerMessage(out.text, m, why) && m.type == ServerJoined) {
            room = m.room;
            token = m.token;
        }
    }

    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        if (line.size() < 2)
            continue;
        const int who = (static_cast<unsigned char>(line[1]) - '0') & 3;
        switch (line[0]) {
        case '0': case '1': case '2': case '3':
            hubText(*hub, connections[line[0] - '0'], replaced(replaced(line.substr(1), "$ROOM", room), "$TOKEN", token), now);
            break;
        case '#':
            hubBinary(*hub, connections[who], now);
            break;
        case '!':
            hubClosed(*hub, connections[who], now);
            break;
        case '~':
            now = ticksAfter(now, static_cast<unsigned char>(line[1]) * 100);
            setManualClock(now);
            hubTick(*hub, now);
            break;
        default:
            break;
        }
        checkOutput(*hub);
    }
    hubDestroy(hub);
    return 0;
}
