// The connection under online play on Windows: WinHTTP's WebSocket client,
// which comes with Windows (8 and later), so nothing travels with the game
// for it and wss:// checks the server's certificate against Windows' own
// store, proxies and all.
//
// WinHTTP is used in its blocking mode, each connection on threads of its
// own (CreateThread: mingw's win32 thread model has no std::thread):
//
//   the reader   connects, sends the upgrade, reads its answer, then reads
//                frames until the connection ends
//   the writer   started once the WebSocket is open: sends what send()
//                queued, one frame at a time, and the close frame after
//                the last of them once close() is called
//
// The game's thread only moves strings in and out under a lock, so it never
// waits on the network. Why not WinHTTP's asynchronous mode: its callbacks
// come on a pool of threads in an order that has to be put back together,
// and a handle may not be forgotten until its last callback has come, so it
// would need the same lock and a good deal more bookkeeping; two threads
// that simply block read as the steps they are.
//
// A connection is shared by the transport and its threads, counted, and
// freed by the last of them. close() and release() never wait for a
// thread: the connection is only marked abandoned, tells nothing more, and
// its threads end on their own. Each step of opening gives up after
// STEP_MOST_MS (WinHttpSetTimeouts); an open connection ends when the
// server answers the close frame, which it does at once, or when the
// network gives it up.
// Until then the reader waits on its own, holding nothing of the game's.
// The WebSocket's handle is closed only when neither thread can still be
// inside a call on it: a blocking WinHTTP call is not reliably cut short by
// closing its handle from another thread, and a handle closed under a
// thread that is about to use it may already name another.
#include "online/transport.h"

#include "online/online_address.h"
#include "protocol/protocol_messages.h"

#include <windows.h>
#include <winhttp.h>

#include <deque>
#include <string>

namespace {

enum {
    FRAME_MOST = 16 * MAX_FRAME_BYTES, // a longer frame from the server drops the connection
    STEP_MOST_MS = 10000,              // each step of opening: the name, the connection, the upgrade
    CLOSE_NORMAL = 1000,
    CLOSE_NO_STATUS = 1005,
};

// WinHTTP's WebSocket calls came with Windows 8: looked up when the first
// connection opens rather than imported, so that the game still starts on
// an older Windows and says why it cannot play online there. Written once
// on the game's thread, before any connection's thread starts.
struct WebSocketCalls {
    decltype(&WinHttpWebSocketCompleteUpgrade) CompleteUpgrade = nullptr;
    decltype(&WinHttpWebSocketSend) Send = nullptr;
    decltype(&WinHttpWebSocketReceive) Receive = nullptr;
    decltype(&WinHttpWebSocketShutdown) Shutdown = nullptr;
    decltype(&WinHttpWebSocketClose) Close = nullptr;
    decltype(&WinHttpWebSocketQueryCloseStatus) QueryCloseStatus = nullptr;
};
WebSocketCalls webSocket;

template <class F> void lookUp(HMODULE winhttp, F& call, const char* name)
{
    call = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(winhttp, name)));
}

bool haveWebSocket()
{
    if (webSocket.CompleteUpgrade)
        return true;
    HMODULE winhttp = GetModuleHandleW(L"winhttp.dll");
    if (!winhttp)
        return false;
    WebSocketCalls found;
    lookUp(winhttp, found.CompleteUpgrade, "WinHttpWebSocketCompleteUpgrade");
    lookUp(winhttp, found.Send, "WinHttpWebSocketSend");
    lookUp(winhttp, found.Receive, "WinHttpWebSocketReceive");
    lookUp(winhttp, found.Shutdown, "WinHttpWebSocketShutdown");
    lookUp(winhttp, found.Close, "WinHttpWebSocketClose");
    lookUp(winhttp, found.QueryCloseStatus, "WinHttpWebSocketQueryCloseStatus");
    if (!found.CompleteUpgrade || !found.Send || !found.Receive || !found.Shutdown || !found.Close ||
        !found.QueryCloseStatus)
        return false;
    webSocket = found;
    return true;
}

struct Connection {
    CRITICAL_SECTION lock; // everything below that both sides touch
    CRITICAL_SECTION sending; // one frame at a time onto the WebSocket
    HANDLE wake = nullptr; // the writer: something queued, or time to end
    LONG refs = 1;

    std::wstring host, path;
    std::string hostLine; // host:port, for the lines people read
    INTERNET_PORT port = 0;
    bool secure = false;

    HINTERNET session = nullptr, connect = nullptr, request = nullptr, socket = nullptr;

    // Under `lock`:
    std::deque<TransportEvent> events;
    std::deque<std::string> outgoing;
    bool open = false;      // the WebSocket is open: send() may queue
    bool ended = false;     // Closed or Failed told: nothing more is
    bool abandoned = false; // close(): nothing is told, what is queued goes out
    bool finished = false;  // the reader is done: the writer ends too
};

void hold(Connection* c) { InterlockedIncrement(&c->refs); }

void letGo(Connection* c)
{
    if (InterlockedDecrement(&c->refs) != 0)
        return;
    // The last one: no thread is inside a call on these handles.
    if (c->socket)
        WinHttpCloseHandle(c->socket);
    if (c->request)
        WinHttpCloseHandle(c->request);
    if (c->connect)
        WinHttpCloseHandle(c->connect);
    if (c->session)
        WinHttpCloseHandle(c->session);
    if (c->wake)
        CloseHandle(c->wake);
    DeleteCriticalSection(&c->sending);
    DeleteCriticalSection(&c->lock);
    delete c;
}

// Queues an event for poll(), unless the connection was closed or has
// told its end already. Called with `lock` held.
void tellLocked(Connection* c, TransportEventType type, const std::string& text = "", int code = 0)
{
    if (c->abandoned || c->ended)
        return;
    if (type == TransportClosed || type == TransportFailed) {
        c->ended = true;
        c->open = false;
    }
    TransportEvent e;
    e.type = type;
    e.text = text;
    e.code = code;
    c->events.push_back(e);
}

void tell(Connection* c, TransportEventType type, const std::string& text = "", int code = 0)
{
    EnterCriticalSection(&c->lock);
    tellLocked(c, type, text, code);
    LeaveCriticalSection(&c->lock);
}

// The reader is done: the writer, waiting or not, ends as well.
void finish(Connection* c)
{
    EnterCriticalSection(&c->lock);
    c->finished = true;
    c->open = false;
    LeaveCriticalSection(&c->lock);
    SetEvent(c->wake);
}

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

// WinHTTP's own words for an error, or its number.
std::string systemWords(DWORD error)
{
    wchar_t* words = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                       FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&words),
                                   0, nullptr);
    std::string out;
    if (n && words) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, words, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        out.assign(bytes > 0 ? bytes : 0, '\0');
        if (bytes > 0)
            WideCharToMultiByte(CP_UTF8, 0, words, static_cast<int>(n), &out[0], bytes, nullptr, nullptr);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
            out.pop_back();
    }
    if (words)
        LocalFree(words);
    return out.empty() ? "error " + std::to_string(error) : out + " (error " + std::to_string(error) + ")";
}

// Why a connection did not open, for a person: `step` names the call that
// failed, for the ones that mean this Windows has no WebSocket client.
std::string whyNotOpen(const Connection* c, const char* step, DWORD error)
{
    switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return "cannot find the server " + c->hostLine;
    case ERROR_WINHTTP_CANNOT_CONNECT:
        return "no room server answers at " + c->hostLine;
    case ERROR_WINHTTP_TIMEOUT:
        return "no answer from " + c->hostLine + " in time";
    case ERROR_WINHTTP_CONNECTION_ERROR:
        return "the connection to " + c->hostLine + " was cut while opening";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
        return "TLS: the certificate of " + c->hostLine + " is not trusted (" + systemWords(error) + ")";
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        // Wine says this for an untrusted certificate too.
        return "TLS: no secure connection to " + c->hostLine +
               " (a certificate Windows does not trust, or no TLS it accepts; " + systemWords(error) + ")";
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
    case ERROR_WINHTTP_INVALID_OPTION:
    case ERROR_PROC_NOT_FOUND:
        return std::string("this Windows has no WebSocket client (") + step + ": " + systemWords(error) + ")";
    default:
        return std::string(step) + ": " + systemWords(error);
    }
}

DWORD WINAPI writer(void* arg)
{
    Connection* c = static_cast<Connection*>(arg);
    for (;;) {
        EnterCriticalSection(&c->lock);
        while (c->outgoing.empty() && !c->abandoned && !c->finished) {
            LeaveCriticalSection(&c->lock);
            WaitForSingleObject(c->wake, INFINITE);
            EnterCriticalSection(&c->lock);
        }
        if (c->finished) {
            LeaveCriticalSection(&c->lock);
            break;
        }
        if (c->outgoing.empty()) { // abandoned, all sent: the close frame
            LeaveCriticalSection(&c->lock);
            EnterCriticalSection(&c->sending);
            webSocket.Shutdown(c->socket, CLOSE_NORMAL, nullptr, 0);
            LeaveCriticalSection(&c->sending);
            break;
        }
        std::string frame;
        frame.swap(c->outgoing.front());
        c->outgoing.pop_front();
        LeaveCriticalSection(&c->lock);

        EnterCriticalSection(&c->sending);
        const DWORD failed = webSocket.Send(c->socket, WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE,
                                            frame.empty() ? nullptr : &frame[0], static_cast<DWORD>(frame.size()));
        LeaveCriticalSection(&c->sending);
        if (failed) {
            EnterCriticalSection(&c->lock);
            tellLocked(c, TransportClosed, "", CLOSE_DROPPED);
            c->outgoing.clear();
            LeaveCriticalSection(&c->lock);
            break;
        }
    }
    letGo(c);
    return 0;
}

// Opens the connection; 1, or 0 once Failed is told.
int openWebSocket(Connection* c)
{
    const char* step = "WinHttpOpen";
    DWORD error = 0;
    // The system's proxy settings (Windows 8.1 on); before that, the ones
    // set with netsh.
    c->session = WinHttpOpen(L"Vantrel", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0);
    if (!c->session)
        c->session = WinHttpOpen(L"Vantrel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, 0);
    if (c->session) {
        step = "WinHttpSetTimeouts";
        if (WinHttpSetTimeouts(c->session, STEP_MOST_MS, STEP_MOST_MS, STEP_MOST_MS, STEP_MOST_MS)) {
            step = "WinHttpConnect";
            c->connect = WinHttpConnect(c->session, c->host.c_str(), c->port, 0);
        }
    }
    if (c->connect) {
        step = "WinHttpOpenRequest";
        c->request = WinHttpOpenRequest(c->connect, L"GET", c->path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, c->secure ? WINHTTP_FLAG_SECURE : 0);
    }
    bool upgraded = false;
    if (c->request) {
        step = "WinHttpSetOption(WINHTTP_OPTION_UPGRADE_TO_WEB_SOCKET)";
        if (WinHttpSetOption(c->request, WINHTTP_OPTION_UPGRADE_TO_WEB_SOCKET, nullptr, 0)) {
            step = "WinHttpSendRequest";
            if (WinHttpSendRequest(c->request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
                step = "WinHttpReceiveResponse";
                upgraded = WinHttpReceiveResponse(c->request, nullptr);
            }
        }
    }
    if (!upgraded) {
        error = GetLastError();
        tell(c, TransportFailed, whyNotOpen(c, step, error));
        return 0;
    }
    DWORD status = 0, size = sizeof status;
    WinHttpQueryHeaders(c->request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                        &status, &size, WINHTTP_NO_HEADER_INDEX);
    if (status != 101) {
        tell(c, TransportFailed, "no room server there (HTTP " + std::to_string(status) + ")");
        return 0;
    }
    // Open, the WebSocket waits for frames without a time limit: a quiet
    // room is not a dead connection (the session's pings tell those).
    DWORD forever = 0;
    WinHttpSetOption(c->request, WINHTTP_OPTION_RECEIVE_TIMEOUT, &forever, sizeof forever);
    c->socket = webSocket.CompleteUpgrade(c->request, 0);
    if (!c->socket) {
        error = GetLastError();
        tell(c, TransportFailed, whyNotOpen(c, "WinHttpWebSocketCompleteUpgrade", error));
        return 0;
    }
    WinHttpCloseHandle(c->request);
    c->request = nullptr;
    return 1;
}

DWORD WINAPI reader(void* arg)
{
    Connection* c = static_cast<Connection*>(arg);
    if (!openWebSocket(c)) {
        finish(c);
        letGo(c);
        return 0;
    }
    // The writer first: Opened says that send() works.
    hold(c);
    HANDLE thread = CreateThread(nullptr, 0, writer, c, 0, nullptr);
    if (!thread) {
        letGo(c);
        tell(c, TransportFailed, "cannot start the connection's thread (" + systemWords(GetLastError()) + ")");
        finish(c);
        letGo(c);
        return 0;
    }
    CloseHandle(thread);
    EnterCriticalSection(&c->lock);
    if (!c->abandoned) {
        c->open = true;
        tellLocked(c, TransportOpened);
    }
    LeaveCriticalSection(&c->lock);

    std::string frame;
    char buffer[1024];
    for (;;) {
        DWORD got = 0;
        WINHTTP_WEB_SOCKET_BUFFER_TYPE type = WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE;
        const DWORD failed = webSocket.Receive(c->socket, buffer, sizeof buffer, &got, &type);
        if (failed) {
            tell(c, TransportClosed, "", CLOSE_DROPPED);
            break;
        }
        if (type == WINHTTP_WEB_SOCKET_CLOSE_BUFFER_TYPE) {
            USHORT code = 0;
            DWORD reasonBytes = 0;
            char reason[WINHTTP_WEB_SOCKET_MAX_CLOSE_REASON_LENGTH];
            if (webSocket.QueryCloseStatus(c->socket, &code, reason, sizeof reason, &reasonBytes) != NO_ERROR)
                code = CLOSE_NO_STATUS;
            tell(c, TransportClosed, "", code);
            // The answer to the server's close frame, unless ours went
            // already; with the server's close in, this does not wait.
            EnterCriticalSection(&c->sending);
            webSocket.Close(c->socket, CLOSE_NORMAL, nullptr, 0);
            LeaveCriticalSection(&c->sending);
            break;
        }
        frame.append(buffer, got);
        if (frame.size() > FRAME_MOST) {
            tell(c, TransportClosed, "", CLOSE_DROPPED);
            break;
        }
        if (type == WINHTTP_WEB_SOCKET_UTF8_FRAGMENT_BUFFER_TYPE || type == WINHTTP_WEB_SOCKET_BINARY_FRAGMENT_BUFFER_TYPE)
            continue;
        tell(c, TransportText, frame);
        frame.clear();
    }
    finish(c);
    letGo(c);
    return 0;
}

struct WindowsTransport {
    Connection* current = nullptr; // the one whose events are told
};

void windowsClose(void* self)
{
    auto* t = static_cast<WindowsTransport*>(self);
    Connection* c = t->current;
    t->current = nullptr;
    if (!c)
        return;
    // Told nothing more from here on; the writer sends what is queued and
    // then the close frame, and the threads let go of it when they end.
    EnterCriticalSection(&c->lock);
    c->abandoned = true;
    c->events.clear();
    LeaveCriticalSection(&c->lock);
    SetEvent(c->wake);
    letGo(c);
}

void windowsOpen(void* self, const std::string& url)
{
    auto* t = static_cast<WindowsTransport*>(self);
    windowsClose(self);
    Connection* c = new Connection();
    InitializeCriticalSection(&c->lock);
    InitializeCriticalSection(&c->sending);
    t->current = c;

    ServerAddress address;
    std::string why;
    if (!parseServerUrl(url, address, why)) {
        tell(c, TransportFailed, why);
        return;
    }
    if (!haveWebSocket()) {
        tell(c, TransportFailed, "online play needs Windows 8 or later (this Windows has no WebSocket client)");
        return;
    }
    c->secure = address.scheme == "wss";
    c->host = wide(address.host);
    c->path = wide(address.path);
    c->port = static_cast<INTERNET_PORT>(address.port);
    c->hostLine = address.host + ":" + std::to_string(address.port);
    c->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!c->wake) {
        tell(c, TransportFailed, "cannot make the connection's event (" + systemWords(GetLastError()) + ")");
        return;
    }
    hold(c);
    HANDLE thread = CreateThread(nullptr, 0, reader, c, 0, nullptr);
    if (!thread) {
        letGo(c);
        tell(c, TransportFailed, "cannot start the connection's thread (" + systemWords(GetLastError()) + ")");
        return;
    }
    CloseHandle(thread);
}

int windowsSend(void* self, const std::string& text)
{
    Connection* c = static_cast<WindowsTransport*>(self)->current;
    if (!c)
        return 0;
    EnterCriticalSection(&c->lock);
    const bool queued = c->open && !c->ended && c->outgoing.size() < TRANSPORT_QUEUE_MOST;
    if (queued)
        c->outgoing.push_back(text);
    LeaveCriticalSection(&c->lock);
    if (queued)
        SetEvent(c->wake);
    return queued ? 1 : 0;
}

int windowsPoll(void* self, TransportEvent& event)
{
    Connection* c = static_cast<WindowsTransport*>(self)->current;
    if (!c)
        return 0;
    EnterCriticalSection(&c->lock);
    const bool any = !c->events.empty();
    if (any) {
        event = std::move(c->events.front());
        c->events.pop_front();
    }
    LeaveCriticalSection(&c->lock);
    return any ? 1 : 0;
}

void windowsRelease(void* self)
{
    windowsClose(self);
    delete static_cast<WindowsTransport*>(self);
}

} // namespace

Transport newSystemTransport()
{
    Transport transport;
    transport.self = new WindowsTransport();
    transport.open = windowsOpen;
    transport.send = windowsSend;
    transport.poll = windowsPoll;
    transport.close = windowsClose;
    transport.release = windowsRelease;
    return transport;
}
