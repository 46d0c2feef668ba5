// Drives the Windows transport (src/online/transport_windows.cpp) against a
// running room server, the way the session does: from one thread, polling,
// never waiting inside a call. One line per step; status 0 when every step
// passed.
//
//   vantrel-transport-probe ws://127.0.0.1:PORT/ws [ws://127.0.0.1:PORT2 [wss://127.0.0.1:PORT3/
//                           [wss://localhost:PORT4/ws CERT_PEM]]]
//
// The second address is odd_server.py's, for what the room server never
// does: fragments, a frame over the limit, a connection cut, a server that
// reads nothing, no WebSocket. The third is a TLS server with a
// certificate of its own making, which must not be trusted. The fourth is
// the room server behind a TLS proxy (tls_relay.py) whose certificate,
// CERT_PEM, the probe adds first to the roots Windows trusts (of the
// current user: in the test's own wine prefix), as a host's certificate
// from a real authority is trusted.
//
// Besides the servers the probe makes two ports of its own on 127.0.0.1:
// one that refuses connections and one that takes them and never answers.
#include "online/transport.h"
#include "protocol/protocol_messages.h"

#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each step builds on the ones before: the first that fails ends the run.
void check(bool ok, const std::string& step)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", step.c_str());
    std::fflush(stdout);
    if (!ok) {
        std::printf("transport probe: FAILED\n");
        std::exit(1);
    }
}

const char* typeName(TransportEventType type)
{
    switch (type) {
    case TransportOpened:
        return "Opened";
    case TransportText:
        return "Text";
    case TransportClosed:
        return "Closed";
    case TransportFailed:
        return "Failed";
    }
    return "?";
}

std::string describe(const TransportEvent& e)
{
    std::string out = typeName(e.type);
    if (e.type == TransportClosed)
        out += " " + std::to_string(e.code);
    if (!e.text.empty())
        out += " '" + e.text.substr(0, 120) + "'";
    return out;
}

// What came out of the transport while waiting for the next event.
struct Seen {
    bool got = false;
    TransportEvent event;
    std::string line; // for the probe's output
};

// The next event within `ms`, polled as a frame would.
Seen waitEvent(Transport& t, int ms = 10000)
{
    Seen seen;
    const DWORD start = GetTickCount();
    while (!(seen.got = t.poll(t.self, seen.event) == 1) && static_cast<int>(GetTickCount() - start) <= ms)
        Sleep(5);
    seen.line = seen.got ? describe(seen.event) : "nothing within " + std::to_string(ms) + " ms";
    return seen;
}

bool is(const Seen& seen, TransportEventType type) { return seen.got && seen.event.type == type; }

// A text frame that is a server message of `type`.
bool isMessage(const Seen& seen, ServerMessageType type, ServerMessage& message)
{
    std::string why;
    message = ServerMessage();
    return is(seen, TransportText) && readServerMessage(seen.event.text, message, why) && message.type == type;
}

// A port on 127.0.0.1: listening (connections are taken by the system and
// then left unanswered) or closed again at once (connections are refused).
SOCKET localPort(bool listening, int& port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof a;
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0 || (listening && listen(s, 4) != 0)) {
        std::printf("FAILED: cannot make a port on 127.0.0.1 (%d)\n", WSAGetLastError());
        std::exit(1);
    }
    port = ntohs(a.sin_port);
    if (!listening) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

std::string local(int port) { return "ws://127.0.0.1:" + std::to_string(port) + "/ws"; }

// Adds the certificate in the PEM file `path` to the current user's
// trusted roots. Returns 1 when Windows took it.
int trustCertificate(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream read;
    read << file.rdbuf();
    const std::string pem = read.str();
    DWORD size = 0;
    if (pem.empty() || !CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                                             nullptr, &size, nullptr, nullptr))
        return 0;
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                              &size, nullptr, nullptr))
        return 0;
    HCERTSTORE roots = CertOpenSystemStoreW(0, L"ROOT");
    if (!roots)
        return 0;
    const BOOL added = CertAddEncodedCertificateToStore(roots, X509_ASN_ENCODING, der.data(), size,
                                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(roots, 0);
    return added ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 6 || argc == 5) {
        std::fprintf(stderr, "usage: vantrel-transport-probe ws://HOST:PORT/ws [ODD_SERVER_URL [UNTRUSTED_WSS_URL "
                             "[TRUSTED_WSS_URL CERT_PEM]]]\n");
        return 2;
    }
    const std::string server = argv[1];
    const std::string odd = argc >= 3 ? argv[2] : "";
    const std::string untrusted = argc >= 4 ? argv[3] : "";
    const std::string trusted = argc == 6 ? argv[4] : "";
    const std::string trustedCertificate = argc == 6 ? argv[5] : "";
    // Before any connection: a process reads the trusted roots once, at
    // its first secure connection (wine does).
    if (!trusted.empty())
        check(trustCertificate(trustedCertificate) == 1, "the TLS proxy's certificate added to the trusted roots");
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    int refusedPort = 0, silentPort = 0;
    localPort(false, refusedPort);
    SOCKET silent = localPort(true, silentPort);
    Transport t = newSystemTransport();
    ServerMessage m;
    Seen seen;

    // --- A room made and joined, two frames queued back to back. ---
    t.open(t.self, server);
    check(t.send(t.self, helloMessage()) == 0, "send() before the connection is open queues nothing");
    seen = waitEvent(t);
    check(is(seen, TransportOpened), "opened " + server + ": " + seen.line);
    check(t.send(t.self, helloMessage()) == 1 && t.send(t.self, createMessage("standard")) == 1,
          "hello and create queued together");
    seen = waitEvent(t);
    check(isMessage(seen, ServerWelcome, m), "welcome: " + seen.line);
    seen = waitEvent(t);
    check(isMessage(seen, ServerJoined, m) && m.seat == 0 && !m.token.empty(), "joined seat 0 with a token: " + seen.line);
    const std::string room = m.room;
    seen = waitEvent(t);
    check(isMessage(seen, ServerState, m) && m.state.room == room && m.state.phase == "lobby",
          "the room's state, in the lobby: " + seen.line.substr(0, 70));
    // Queued and closed at once: the start still goes out, but nothing
    // more is told.
    check(t.send(t.self, startMessage()) == 1, "start queued");
    t.close(t.self);
    seen = waitEvent(t, 1000);
    check(!seen.got, "nothing comes out after close(): " + seen.line);
    check(t.send(t.self, pingMessage()) == 0, "send() after close() queues nothing");

    // --- Another connection into that room: the match has begun. ---
    t.open(t.self, server);
    seen = waitEvent(t);
    check(is(seen, TransportOpened), "opened another: " + seen.line);
    check(t.send(t.self, helloMessage()) == 1 && t.send(t.self, joinMessage(room)) == 1, "hello and join queued");
    seen = waitEvent(t);
    check(isMessage(seen, ServerWelcome, m), "welcome: " + seen.line);
    seen = waitEvent(t);
    check(isMessage(seen, ServerJoined, m) && m.room == room, "joined " + room + ": " + seen.line);
    seen = waitEvent(t);
    check(isMessage(seen, ServerState, m) && m.state.phase == "playing" && m.state.cars.size() == 3 &&
              !m.state.moves.empty(),
          "the start sent before close() went out: the match's state: " + seen.line.substr(0, 70));
    check(t.send(t.self, pingMessage()) == 1, "ping queued");
    seen = waitEvent(t);
    check(isMessage(seen, ServerPong, m), "pong: " + seen.line);
    t.close(t.self);

    // --- Another protocol version: the server's error, then its close
    // code. ---
    t.open(t.self, server);
    seen = waitEvent(t);
    check(is(seen, TransportOpened), "opened again: " + seen.line);
    t.send(t.self, "{\"type\":\"hello\",\"protocol\":99}");
    seen = waitEvent(t);
    check(isMessage(seen, ServerError, m) && m.code == "protocol", "error protocol for version 99: " + seen.line);
    seen = waitEvent(t);
    check(is(seen, TransportClosed) && seen.event.code == 4002, "closed by the server with 4002: " + seen.line);
    check(t.send(t.self, pingMessage()) == 0, "send() after Closed queues nothing");
    seen = waitEvent(t, 500);
    check(!seen.got, "nothing after Closed: " + seen.line);

    // --- Refused: Failed with a line for a person, and nothing else. ---
    t.open(t.self, local(refusedPort));
    seen = waitEvent(t);
    check(is(seen, TransportFailed) && !seen.event.text.empty(), "refused port: " + seen.line);
    seen = waitEvent(t, 500);
    check(!seen.got, "nothing after Failed: " + seen.line);

    // --- open() again closes the one before: a welcome on its way from
    // the first never comes out. ---
    t.open(t.self, server);
    seen = waitEvent(t);
    check(is(seen, TransportOpened), "opened: " + seen.line);
    t.send(t.self, helloMessage());
    t.open(t.self, local(refusedPort));
    seen = waitEvent(t);
    check(is(seen, TransportFailed), "open() again: only the second connection's Failed: " + seen.line);
    seen = waitEvent(t, 1000);
    check(!seen.got, "and nothing from the first: " + seen.line);

    // --- Not a WebSocket address: Failed at once. ---
    t.open(t.self, "http://127.0.0.1/ws");
    seen = waitEvent(t, 1000);
    check(is(seen, TransportFailed) && !seen.event.text.empty(), "not a ws:// address: " + seen.line);

    if (!odd.empty()) {
        // --- A message in fragments with a ping between them: one frame,
        // whole; then the server's close code. ---
        t.open(t.self, odd + "/pieces");
        seen = waitEvent(t);
        check(is(seen, TransportOpened), "opened " + odd + "/pieces: " + seen.line);
        seen = waitEvent(t);
        check(isMessage(seen, ServerPong, m) && seen.event.text.size() == 3000,
              "three fragments joined into one frame of " + std::to_string(seen.event.text.size()) + " bytes: " + seen.line.substr(0, 60));
        seen = waitEvent(t);
        check(is(seen, TransportClosed) && seen.event.code == 4001, "closed by the server with 4001: " + seen.line);

        // --- Over the limit, or cut without a close frame: dropped. ---
        for (const char* path : {"/huge", "/cut"}) {
            t.open(t.self, odd + path);
            seen = waitEvent(t);
            check(is(seen, TransportOpened), "opened " + odd + path + ": " + seen.line);
            seen = waitEvent(t);
            check(is(seen, TransportClosed) && seen.event.code == CLOSE_DROPPED,
                  std::string(path) + ": closed as dropped (1006): " + seen.line);
        }

        // --- A server that reads nothing: once the system's buffers are
        // full, the queue fills up to its limit and send() refuses more,
        // with the connection still open. ---
        t.open(t.self, odd + "/deaf");
        seen = waitEvent(t);
        check(is(seen, TransportOpened), "opened " + odd + "/deaf: " + seen.line);
        const std::string big(MAX_FRAME_BYTES - 100, 'x');
        int accepted = 0;
        const DWORD start = GetTickCount();
        while (t.send(t.self, "{\"type\":\"ping\",\"pad\":\"" + big + "\"}") == 1 && GetTickCount() - start < 20000) {
            ++accepted;
            Sleep(0);
        }
        check(GetTickCount() - start < 20000 && accepted >= TRANSPORT_QUEUE_MOST,
              "send() refused a frame after " + std::to_string(accepted) + " were taken (the queue holds " +
                  std::to_string(TRANSPORT_QUEUE_MOST) + "), the server reading none");
        seen = waitEvent(t, 500);
        check(!seen.got, "and the connection is still open: " + seen.line);
        t.close(t.self);

        // --- An HTTP server without the WebSocket: Failed, with its status.
        t.open(t.self, odd + "/nothing");
        seen = waitEvent(t);
        check(is(seen, TransportFailed) && seen.event.text.find("404") != std::string::npos,
              "no WebSocket there: " + seen.line);
    }

    if (!untrusted.empty()) {
        // --- wss:// to a server whose certificate nobody vouches for:
        // Windows refuses it, and the line says so. ---
        t.open(t.self, untrusted);
        seen = waitEvent(t);
        check(is(seen, TransportFailed) && seen.event.text.find("TLS") == 0, "untrusted certificate: " + seen.line);
    }

    if (!trusted.empty()) {
        // --- wss:// to the room server behind a TLS proxy whose
        // certificate Windows trusts: a room made over TLS. ---
        t.open(t.self, trusted);
        seen = waitEvent(t);
        check(is(seen, TransportOpened), "opened " + trusted + ": " + seen.line);
        check(t.send(t.self, helloMessage()) == 1 && t.send(t.self, createMessage("standard")) == 1,
              "hello and create queued over TLS");
        seen = waitEvent(t);
        check(isMessage(seen, ServerWelcome, m), "welcome over TLS: " + seen.line);
        seen = waitEvent(t);
        check(isMessage(seen, ServerJoined, m) && m.seat == 0, "a room made over TLS: " + seen.line);
        t.close(t.self);
    }

    // --- A server that takes the connection and never answers: release()
    // comes back at once, leaving the connection's thread to its timeout.
    t.open(t.self, local(silentPort));
    seen = waitEvent(t, 500);
    check(!seen.got, "a silent server: nothing yet: " + seen.line);
    const DWORD before = GetTickCount();
    t.release(t.self);
    const DWORD took = GetTickCount() - before;
    check(took < 5000, "release() while the upgrade waits returned after " + std::to_string(took) + " ms");
    closesocket(silent);

    std::printf("transport probe: passed\n");
    return 0;
}
