// The web page's transport against a real room server, in a page of its
// own that the server hands out (transport.test.mjs): everything the game
// relies on, one step after another, a frame at a time as the game runs
// it. The result goes into the page's title, "transport probe: ok" or
// "transport probe: failed: STEP: WHAT", and each step onto the console.
// The test stops the server when window.probeStage says "drop me".
#include "online/page_address.h"
#include "online/transport.h"
#include "protocol/protocol_messages.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace {

enum { STEP_MOST_MS = 5000, DROP_MOST_MS = 15000, QUIET_MS = 500 };

struct Probe {
    Transport t;
    std::string server;  // ws://HOST:PORT/ws, the page's own server
    std::string page;    // the page's address without its #
    std::string room;
    std::vector<TransportEvent> got; // this step's events so far
    double stepStart = 0;
    std::size_t step = 0;
    bool finished = false;
};

Probe probe;

void setTitle(const std::string& text)
{
    EM_ASM({ document.title = UTF8ToString($0); }, text.c_str());
}

void setStage(const char* stage)
{
    EM_ASM({ window.probeStage = UTF8ToString($0); }, stage);
}

void say(const std::string& line)
{
    EM_ASM({ console.log("transport probe: " + UTF8ToString($0)); }, line.c_str());
}

std::string shown(const TransportEvent& e)
{
    switch (e.type) {
    case TransportOpened:
        return "Opened";
    case TransportText:
        return "Text " + e.text.substr(0, 60);
    case TransportClosed:
        return "Closed " + std::to_string(e.code);
    case TransportFailed:
        return "Failed \"" + e.text + "\"";
    }
    return "?";
}

std::string shown(const std::vector<TransportEvent>& events)
{
    std::string text = "[";
    for (const auto& e : events)
        text += (text.size() > 1 ? ", " : "") + shown(e);
    return text + "]";
}

// A step looks at the events so far: Wait, Next, or a fault set in `why`.
enum Outcome { Wait, Next, Fault };

struct Step {
    const char* name;
    Outcome (*run)(Probe& p, std::string& why);
    int mostMs;
};

void open(Probe& p, const std::string& url) { p.t.open(p.t.self, url); }
int send(Probe& p, const std::string& text) { return p.t.send(p.t.self, text); }

// The first event when it is of `type`; Fault when another came first.
Outcome expect(Probe& p, std::size_t count, std::string& why, std::vector<TransportEventType> types)
{
    for (std::size_t k = 0; k < p.got.size() && k < types.size(); k++)
        if (p.got[k].type != types[k]) {
            why = "the events were " + shown(p.got);
            return Fault;
        }
    if (p.got.size() > count) {
        why = "more events than expected: " + shown(p.got);
        return Fault;
    }
    return p.got.size() == count ? Next : Wait;
}

ServerMessage message(const TransportEvent& e, std::string& why)
{
    ServerMessage m;
    if (!readServerMessage(e.text, m, why))
        why = "unreadable frame " + e.text + ": " + why;
    return m;
}

Outcome start(Probe& p, std::string& why)
{
    const std::string address = pageAddress();
    const std::string prefix = "http://";
    std::size_t end = address.find('/', prefix.size());
    if (address.compare(0, prefix.size(), prefix) != 0 || end == std::string::npos) {
        why = "the page's address is \"" + address + "\"";
        return Fault;
    }
    p.page = address.substr(0, address.find('#'));
    p.server = "ws://" + address.substr(prefix.size(), end - prefix.size()) + "/ws";
    if (send(p, helloMessage())) {
        why = "send() took a frame with no connection";
        return Fault;
    }
    open(p, p.server);
    return Next;
}

Outcome opened(Probe& p, std::string& why)
{
    Outcome o = expect(p, 1, why, {TransportOpened});
    if (o == Next && !send(p, helloMessage())) {
        why = "send() refused the hello on an open connection";
        return Fault;
    }
    return o;
}

Outcome welcomed(Probe& p, std::string& why)
{
    Outcome o = expect(p, 1, why, {TransportText});
    if (o != Next)
        return o;
    ServerMessage m = message(p.got[0], why);
    if (!why.empty())
        return Fault;
    // The frame whole, and nothing after it.
    if (m.type != ServerWelcome || p.got[0].text != welcomeMessage()) {
        why = "not the welcome frame: \"" + p.got[0].text + "\"";
        return Fault;
    }
    send(p, createMessage("standard"));
    return Next;
}

Outcome joined(Probe& p, std::string& why)
{
    Outcome o = expect(p, 2, why, {TransportText, TransportText});
    if (o != Next)
        return o;
    ServerMessage j = message(p.got[0], why);
    ServerMessage s = message(p.got[1], why);
    if (!why.empty())
        return Fault;
    if (j.type != ServerJoined || j.seat != 0 || j.room.size() != ROOM_CODE_LENGTH || j.token.empty()) {
        why = "not joined to seat 0 of a new room: " + p.got[0].text;
        return Fault;
    }
    if (s.type != ServerState || s.state.room != j.room || s.state.phase != "lobby") {
        why = "not the new room's state: " + p.got[1].text;
        return Fault;
    }
    p.room = j.room;
    // The room's link, as the game shows it once the room is made.
    replacePageAddress(p.page + "#room=" + p.room);
    if (pageAddress() != p.page + "#room=" + p.room) {
        why = "the address bar shows " + pageAddress();
        return Fault;
    }
    return Next;
}

// TRANSPORT_QUEUE_MOST frames wait at most: within one frame none can go
// out. Then close() with the answers on their way: nothing of them comes.
Outcome queueThenClose(Probe& p, std::string& why)
{
    for (int k = 0; k < TRANSPORT_QUEUE_MOST; k++)
        if (!send(p, pingMessage())) {
            why = "send() refused frame " + std::to_string(k + 1);
            return Fault;
        }
    if (send(p, pingMessage())) {
        why = "send() took more than TRANSPORT_QUEUE_MOST frames at once";
        return Fault;
    }
    p.t.close(p.t.self);
    if (send(p, pingMessage())) {
        why = "send() took a frame after close()";
        return Fault;
    }
    return Next;
}

Outcome quietAfterClose(Probe& p, std::string& why)
{
    if (!p.got.empty()) {
        why = "events after close(): " + shown(p.got);
        return Fault;
    }
    if (emscripten_get_now() - p.stepStart < QUIET_MS)
        return Wait;
    open(p, p.server);
    return Next;
}

// A second open() while the first connection's welcome is on its way: the
// first is closed and nothing of it comes.
Outcome openAgain(Probe& p, std::string& why)
{
    Outcome o = expect(p, 1, why, {TransportOpened});
    if (o == Next) {
        send(p, helloMessage());
        open(p, p.server);
    }
    return o;
}

// The new connection is told apart by its answers: a hello of another
// version is refused and closed with 4002.
Outcome secondOpened(Probe& p, std::string& why)
{
    Outcome o = expect(p, 1, why, {TransportOpened});
    if (o == Next)
        send(p, "{\"type\":\"hello\",\"protocol\":2}");
    return o;
}

Outcome closedByServer(Probe& p, std::string& why)
{
    Outcome o = expect(p, 2, why, {TransportText, TransportClosed});
    if (o != Next)
        return o;
    ServerMessage m = message(p.got[0], why);
    if (!why.empty())
        return Fault;
    if (m.type != ServerError || m.code != "protocol" || p.got[1].code != 4002) {
        why = "not refused with 4002: " + shown(p.got);
        return Fault;
    }
    // An address that passes ours but that the browser's WebSocket throws
    // at: the page goes on.
    open(p, "ws://[1]:9/ws");
    return Next;
}

Outcome failedWithLine(Probe& p, std::string& why)
{
    Outcome o = expect(p, 1, why, {TransportFailed});
    if (o == Next && p.got[0].text.empty()) {
        why = "Failed without a line";
        return Fault;
    }
    if (o == Next)
        say("  the line: " + p.got[0].text);
    return o;
}

Outcome refused(Probe& p, std::string& why)
{
    Outcome o = failedWithLine(p, why);
    if (o == Next) // the server's port, but no WebSocket at that path
        open(p, p.server.substr(0, p.server.size() - 3) + "/no-websocket-here");
    return o;
}

Outcome noWebSocket(Probe& p, std::string& why)
{
    Outcome o = failedWithLine(p, why);
    if (o == Next)
        open(p, p.server);
    return o;
}

Outcome openForDrop(Probe& p, std::string& why)
{
    Outcome o = expect(p, 1, why, {TransportOpened});
    if (o == Next)
        send(p, helloMessage());
    return o;
}

Outcome welcomedForDrop(Probe& p, std::string& why)
{
    Outcome o = expect(p, 1, why, {TransportText});
    if (o == Next)
        setStage("drop me");
    return o;
}

Outcome dropped(Probe& p, std::string& why)
{
    Outcome o = expect(p, 1, why, {TransportClosed});
    if (o == Next && p.got[0].code != CLOSE_DROPPED) {
        why = "closed with " + std::to_string(p.got[0].code) + ", not " + std::to_string(CLOSE_DROPPED);
        return Fault;
    }
    if (o == Next)
        open(p, p.server); // nothing listens there now
    return o;
}

Outcome nothingListens(Probe& p, std::string& why)
{
    Outcome o = failedWithLine(p, why);
    if (o != Next)
        return o;
    // Released while its connection is failing: the browser's answer comes
    // after the memory is free and likely given to the next transport.
    open(p, p.server);
    p.t.release(p.t.self);
    p.t = newSystemTransport();
    return Next;
}

Outcome quietAfterRelease(Probe& p, std::string& why)
{
    if (!p.got.empty()) {
        why = "a released transport's events came out of the next one: " + shown(p.got);
        return Fault;
    }
    if (emscripten_get_now() - p.stepStart < QUIET_MS)
        return Wait;
    p.t.release(p.t.self);
    p.t = Transport();
    // Every socket let go of, out of emscripten's table too.
    const int kept = EM_ASM_INT({ return WS.sockets.filter(function(socket) { return socket; }).length; });
    if (kept != 0) {
        why = std::to_string(kept) + " sockets still kept after every transport was released";
        return Fault;
    }
    return Next;
}

const Step steps[] = {
    {"the page's server", start, STEP_MOST_MS},
    {"open", opened, STEP_MOST_MS},
    {"hello, welcome", welcomed, STEP_MOST_MS},
    {"create, joined and state", joined, STEP_MOST_MS},
    {"a full queue, then close()", queueThenClose, STEP_MOST_MS},
    {"nothing after close()", quietAfterClose, STEP_MOST_MS},
    {"open() again before the welcome", openAgain, STEP_MOST_MS},
    {"only the second connection", secondOpened, STEP_MOST_MS},
    {"closed by the server with its code", closedByServer, STEP_MOST_MS},
    {"an address the browser refuses", refused, STEP_MOST_MS},
    {"no WebSocket at the path", noWebSocket, STEP_MOST_MS},
    {"open again", openForDrop, STEP_MOST_MS},
    {"welcome again", welcomedForDrop, STEP_MOST_MS},
    {"the server gone: dropped", dropped, DROP_MOST_MS},
    {"nothing listens", nothingListens, STEP_MOST_MS},
    {"nothing after release()", quietAfterRelease, STEP_MOST_MS},
};

void finish(Probe& p, const std::string& result)
{
    p.finished = true;
    say(result);
    setTitle("transport probe: " + result);
    setStage("done");
    emscripten_cancel_main_loop();
}

void frame()
{
    Probe& p = probe;
    if (p.finished)
        return;
    TransportEvent e;
    while (p.t.poll && p.t.poll(p.t.self, e))
        p.got.push_back(e);
    const Step& step = steps[p.step];
    std::string why;
    const Outcome o = step.run(p, why);
    if (o == Fault) {
        finish(p, std::string("failed: ") + step.name + ": " + why);
        return;
    }
    if (o == Wait) {
        if (emscripten_get_now() - p.stepStart > step.mostMs)
            finish(p, std::string("failed: ") + step.name + ": nothing more within " +
                          std::to_string(step.mostMs / 1000) + " s after " + shown(p.got));
        return;
    }
    say(std::string("passed: ") + step.name);
    p.got.clear();
    p.stepStart = emscripten_get_now();
    if (++p.step == sizeof steps / sizeof steps[0])
        finish(p, "ok");
}

} // namespace

int main()
{
    probe.t = newSystemTransport();
    probe.stepStart = emscripten_get_now();
    setStage("running");
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
