// The connection under online play where this build has none (a Linux
// build without Boost or OpenSSL): every connection fails at once with a
// line that says so.
#include "online/transport.h"

#include <deque>

namespace {

struct UnbuiltTransport {
    std::deque<TransportEvent> events;
};

void unbuiltOpen(void* self, const std::string&)
{
    auto* t = static_cast<UnbuiltTransport*>(self);
    t->events.clear();
    TransportEvent e;
    e.type = TransportFailed;
    e.text = "this build of the game has no online play (it was built without Boost or OpenSSL)";
    t->events.push_back(e);
}

int unbuiltSend(void*, const std::string&) { return 0; }

int unbuiltPoll(void* self, TransportEvent& event)
{
    auto* t = static_cast<UnbuiltTransport*>(self);
    if (t->events.empty())
        return 0;
    event = t->events.front();
    t->events.pop_front();
    return 1;
}

void unbuiltClose(void* self) { static_cast<UnbuiltTransport*>(self)->events.clear(); }

void unbuiltRelease(void* self) { delete static_cast<UnbuiltTransport*>(self); }

} // namespace

Transport newSystemTransport()
{
    Transport transport;
    transport.self = new UnbuiltTransport();
    transport.open = unbuiltOpen;
    transport.send = unbuiltSend;
    transport.poll = unbuiltPoll;
    transport.close = unbuiltClose;
    transport.release = unbuiltRelease;
    return transport;
}
