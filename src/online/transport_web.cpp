// The connection under online play in the web page: the browser's own
// WebSocket, through emscripten's WebSocket calls (-lwebsocket.js). The
// page has no threads: the browser calls the callbacks below on the main
// thread between two frames, and they only queue events for poll().
//
// What the browser does not say, this cannot say either: a connection
// that never opened fails with a line of ours, for the browser tells the
// page nothing of why (refused, no such host, not a WebSocket there).
// Binary frames are ignored: the room server sends text only.
//
// A socket that is closed or left is deleted at once, which takes its
// callbacks off it: nothing comes from it afterwards, not even into a
// transport that has been released.
#include "online/transport.h"

#include "online/online_address.h"
#include "online/page_address.h"

#include <emscripten/websocket.h>

#include <cstddef>
#include <deque>

// transport_web.js: emscripten_websocket_new, with what the browser's
// WebSocket constructor throws caught (an address it refuses, or ws:// from
// an https page): 0 then.
extern "C" EMSCRIPTEN_WEBSOCKET_T vantrel_websocket_new(EmscriptenWebSocketCreateAttributes* attributes);
// emscripten_websocket_delete, and the socket out of emscripten's table.
extern "C" void vantrel_websocket_delete(EMSCRIPTEN_WEBSOCKET_T socket);

namespace {

enum { CLOSE_NORMAL = 1000 };

struct WebTransport {
    EMSCRIPTEN_WEBSOCKET_T socket = 0; // 0: none
    bool open = false;  // the browser said it is open
    bool ended = false; // closed or failed: told once
    std::deque<TransportEvent> events;
    // The sizes of the frames sent and not yet known to be gone; their
    // sum is `sentBytes`. The browser's bufferedAmount tells how many
    // bytes still wait.
    std::deque<std::size_t> sent;
    std::size_t sentBytes = 0;
};

void tell(WebTransport* t, TransportEventType type, const std::string& text = "", int code = 0)
{
    if (t->ended)
        return;
    if (type == TransportClosed || type == TransportFailed)
        t->ended = true;
    TransportEvent e;
    e.type = type;
    e.text = text;
    e.code = code;
    t->events.push_back(e);
}

// Takes the callbacks off the socket and lets it go; the browser still
// finishes a close that was started.
void forget(WebTransport* t)
{
    if (t->socket > 0)
        vantrel_websocket_delete(t->socket);
    t->socket = 0;
    t->open = false;
    t->sent.clear();
    t->sentBytes = 0;
}

const char neverOpened[] = "no room server answered there";

EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent* event, void* self)
{
    auto* t = static_cast<WebTransport*>(self);
    if (event->socket != t->socket || t->ended)
        return EM_TRUE;
    t->open = true;
    tell(t, TransportOpened);
    return EM_TRUE;
}

EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self)
{
    auto* t = static_cast<WebTransport*>(self);
    if (event->socket != t->socket || !t->open || !event->isText)
        return EM_TRUE;
    // A text frame comes with its terminating zero counted.
    const std::size_t length = event->numBytes > 0 ? event->numBytes - 1 : 0;
    tell(t, TransportText, std::string(reinterpret_cast<const char*>(event->data), length));
    return EM_TRUE;
}

// An error before the open is the failure; after it, the close event
// that follows tells the drop (1006).
EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent* event, void* self)
{
    auto* t = static_cast<WebTransport*>(self);
    if (event->socket != t->socket || t->open)
        return EM_TRUE;
    tell(t, TransportFailed, neverOpened);
    forget(t);
    return EM_TRUE;
}

EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* event, void* self)
{
    auto* t = static_cast<WebTransport*>(self);
    if (event->socket != t->socket)
        return EM_TRUE;
    if (t->open)
        tell(t, TransportClosed, "", event->code != 0 ? event->code : CLOSE_DROPPED);
    else
        tell(t, TransportFailed, neverOpened);
    forget(t);
    return EM_TRUE;
}

void webClose(void* self)
{
    auto* t = static_cast<WebTransport*>(self);
    t->events.clear();
    if (t->socket > 0) {
        // The frames sent before go out ahead of the close frame.
        unsigned short state = 0;
        emscripten_websocket_get_ready_state(t->socket, &state);
        if (state == 0 || state == 1) // connecting or open
            emscripten_websocket_close(t->socket, CLOSE_NORMAL, nullptr);
    }
    forget(t);
    t->ended = true;
}

// The line for an address the browser will not even try.
std::string refusedLine(const ServerAddress& address)
{
    if (address.scheme == "ws" && pageAddress().compare(0, 6, "https:") == 0)
        return "a page served over https can reach wss:// servers only";
    return "the browser refuses the address";
}

void webOpen(void* self, const std::string& url)
{
    auto* t = static_cast<WebTransport*>(self);
    webClose(self);
    t->ended = false;
    ServerAddress address;
    std::string why;
    if (!parseServerUrl(url, address, why)) {
        tell(t, TransportFailed, why);
        return;
    }
    const std::string written = serverUrl(address);
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = written.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = vantrel_websocket_new(&attributes);
    if (socket <= 0) {
        tell(t, TransportFailed, socket == 0 ? refusedLine(address) : "this browser has no WebSockets");
        return;
    }
    t->socket = socket;
    emscripten_websocket_set_onopen_callback(socket, t, onOpen);
    emscripten_websocket_set_onmessage_callback(socket, t, onMessage);
    emscripten_websocket_set_onerror_callback(socket, t, onError);
    emscripten_websocket_set_onclose_callback(socket, t, onClose);
}

// Frames still waiting to go out: those whose bytes are not all gone by
// the browser's count.
std::size_t waiting(WebTransport* t)
{
    unsigned long long buffered = 0;
    if (emscripten_websocket_get_buffered_amount(t->socket, &buffered) != EMSCRIPTEN_RESULT_SUCCESS)
        return t->sent.size();
    while (!t->sent.empty() && t->sentBytes - t->sent.front() >= buffered) {
        t->sentBytes -= t->sent.front();
        t->sent.pop_front();
    }
    return t->sent.size();
}

int webSend(void* self, const std::string& text)
{
    auto* t = static_cast<WebTransport*>(self);
    if (t->socket <= 0 || !t->open || t->ended || waiting(t) >= TRANSPORT_QUEUE_MOST)
        return 0;
    // A page back from sleep may run a frame before the close event of a
    // connection the browser already knows is closing: nothing is sent
    // (the browser would complain on the console), the close follows.
    unsigned short state = 0;
    emscripten_websocket_get_ready_state(t->socket, &state);
    if (state != 1) // not open
        return 0;
    // The browser sends text as UTF-8 up to the first zero: a frame of
    // ours holds none (JSON writes it \u0000).
    if (emscripten_websocket_send_utf8_text(t->socket, text.c_str()) != EMSCRIPTEN_RESULT_SUCCESS)
        return 0;
    t->sent.push_back(text.size());
    t->sentBytes += text.size();
    return 1;
}

int webPoll(void* self, TransportEvent& event)
{
    auto* t = static_cast<WebTransport*>(self);
    if (t->events.empty())
        return 0;
    event = std::move(t->events.front());
    t->events.pop_front();
    return 1;
}

void webRelease(void* self)
{
    webClose(self);
    delete static_cast<WebTransport*>(self);
}

} // namespace

Transport newSystemTransport()
{
    Transport transport;
    transport.self = new WebTransport();
    transport.open = webOpen;
    transport.send = webSend;
    transport.poll = webPoll;
    transport.close = webClose;
    transport.release = webRelease;
    return transport;
}
