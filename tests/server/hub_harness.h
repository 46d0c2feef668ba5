#pragma once
#include "protocol/protocol_messages.h"
#include "server/hub.h"
#include "server/room_store.h"
#include "util/clock.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

// A hub on a manual clock with connections that are queues of what the
// hub sent them, read back as protocol messages.
struct HubHarness {
    Hub* hub = nullptr;
    int now = 1000;
    std::map<int, std::deque<ServerMessage>> inbox;
    std::map<int, int> closedWith; // connection -> close code asked for
    std::map<int, std::vector<std::string>> stateLog; // every state each was sent, as sent

    explicit HubHarness(HubLimits limits = HubLimits(), RoomStore* store = nullptr)
    {
        useManualClock(now);
        std::string why;
        hub = hubCreate(limits, store, now, why);
        EXPECT_NE(hub, nullptr) << why;
    }
    ~HubHarness() { hubDestroy(hub); }

    void collect()
    {
        for (const HubOutput& out : hubTakeOutput(*hub)) {
            if (out.closeCode) {
                closedWith[out.connection] = out.closeCode;
                continue;
            }
            ServerMessage m;
            std::string why;
            ASSERT_EQ(readServerMessage(out.text, m, why), 1) << why << ": " << out.text;
            inbox[out.connection].push_back(m);
            if (m.type == ServerState)
                stateLog[out.connection].push_back(out.text);
        }
    }

    int open(const std::string& address = "127.0.0.1")
    {
        const int c = hubOpen(*hub, address, now);
        collect();
        return c;
    }
    void say(int connection, const std::string& text)
    {
        hubText(*hub, connection, text, now);
        collect();
    }
    void close(int connection)
    {
        hubClosed(*hub, connection, now);
        collect();
    }
    // Lets `ms` pass, ticking the hub whenever it asks to be.
    void wait(int ms)
    {
        const int until = ticksAfter(now, ms);
        for (;;) {
            const int next = hubNextTick(*hub, now);
            if (ticksSince(until, now) < next || next < 0) {
                now = until;
                setManualClock(now);
                hubTick(*hub, now);
                collect();
                return;
            }
            now = ticksAfter(now, next);
            setManualClock(now);
            hubTick(*hub, now);
            collect();
        }
    }

    // A connection that has said hello.
    int greeted(const std::string& address = "127.0.0.1")
    {
        const int c = open(address);
        say(c, helloMessage());
        EXPECT_EQ(next(c).type, ServerWelcome);
        return c;
    }

    ServerMessage next(int connection)
    {
        auto& q = inbox[connection];
        if (q.empty()) {
            ADD_FAILURE() << "connection " << connection << " was sent nothing";
            return ServerMessage();
        }
        ServerMessage m = q.front();
        q.pop_front();
        return m;
    }
    // Skips everything but the last state sent to `connection`.
    RoomState lastState(int connection)
    {
        RoomState last;
        for (const ServerMessage& m : inbox[connection])
            if (m.type == ServerState)
                last = m.state;
        inbox[connection].clear();
        return last;
    }
    // The code of the first error waiting for `connection` ("" for none),
    // taken from its messages; the others stay.
    std::string errorCode(int connection)
    {
        auto& q = inbox[connection];
        for (auto it = q.begin(); it != q.end(); ++it)
            if (it->type == ServerError) {
                std::string code = it->code;
                q.erase(it);
                return code;
            }
        return "";
    }
};
