#pragma once
// The connection under online play: one WebSocket at a time, driven from
// the game's frame and never blocking it. The session (online_session.h)
// talks to it only through these few calls, so that the tests drive it
// with a transport of their own and each build picks the real one:
// Beast over Asio on Linux (transport_linux.cpp), the browser's WebSocket
// in the web page (transport_web.cpp), WinHTTP on Windows
// (transport_windows.cpp); a Linux build without Boost or OpenSSL gets one
// that says online play is not built in (transport_unbuilt.cpp).
//
// open() starts a connection and returns at once; what happens to it
// comes out of poll() as events, in order:
//
//   TransportOpened      the WebSocket is open: send() may be called
//   TransportText        a text frame from the server
//   TransportClosed      the connection ended after it was open (`code`:
//                        the close code, 1006 when it was just dropped)
//   TransportFailed      it never opened (`text`: why, for a person)
//
// close() ends the connection (what send() queued goes out first, as far
// as it can) and nothing more comes from it: no event, not even Closed.
// open() again closes the one before.
#include <string>

enum TransportEventType { TransportOpened, TransportText, TransportClosed, TransportFailed };

enum { CLOSE_DROPPED = 1006, TRANSPORT_QUEUE_MOST = 64 };

struct TransportEvent {
    TransportEventType type = TransportOpened;
    std::string text; // a frame, or why it failed
    int code = 0;     // TransportClosed: the close code
};

struct Transport {
    void* self = nullptr; // the transport's own state, passed back to each call
    void (*open)(void* self, const std::string& url) = nullptr;
    // Queues one text frame. 0 when the connection is not open or
    // TRANSPORT_QUEUE_MOST frames still wait to go out.
    int (*send)(void* self, const std::string& text) = nullptr;
    // Does what can be done without waiting; 1 and the next event, or 0.
    int (*poll)(void* self, TransportEvent& event) = nullptr;
    void (*close)(void* self) = nullptr;
    void (*release)(void* self) = nullptr; // closes, and frees self
};

// The transport this build has: a new one for each session, released
// with transport.release(transport.self).
Transport newSystemTransport();
