// The connection under online play on Linux: Boost.Beast's WebSocket over
// Asio, every step started and left to finish while the game draws. poll()
// runs what is ready (io_context::poll) and returns; nothing here waits.
// wss:// goes through OpenSSL, checking the server's certificate and name
// against the system's certificates (OpenSSL's SSL_CERT_FILE and
// SSL_CERT_DIR name others).
#include "online/transport.h"

#include "online/online_address.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

enum { FRAME_MOST = 64 * 1024 };

typedef websocket::stream<beast::tcp_stream> PlainSocket;
typedef websocket::stream<beast::ssl_stream<beast::tcp_stream>> SecureSocket;

struct Connection {
    Connection(net::io_context& io, ssl::context* tls) : resolver(io)
    {
        if (tls)
            secure = std::make_unique<SecureSocket>(io, *tls);
        else
            plain = std::make_unique<PlainSocket>(io);
    }
    tcp::resolver resolver;
    std::unique_ptr<PlainSocket> plain;   // ws://
    std::unique_ptr<SecureSocket> secure; // wss://
    websocket::response_type response;
    beast::flat_buffer in;
    std::deque<std::string> outgoing;
    std::string host, hostField, target;
    bool open = false;    // the WebSocket is open
    bool ended = false;   // closed, dropped or failed: told once
    bool writing = false;
    bool closing = false; // closed by us: the close frame follows the queue
    bool dropped = false; // the socket is closed: nothing more is started

    // Runs `f` on the WebSocket, whichever it is.
    template <class F> void with(F f)
    {
        if (secure)
            f(*secure);
        else
            f(*plain);
    }
    beast::tcp_stream& lowest() { return secure ? beast::get_lowest_layer(*secure) : beast::get_lowest_layer(*plain); }
};

struct LinuxTransport {
    ssl::context tls{ssl::context::tls_client}; // before io: the connections go first
    net::io_context io;
    bool tlsReady = false;
    std::shared_ptr<Connection> current; // the one whose events are told
    std::vector<std::weak_ptr<Connection>> live; // every one a handler may still hold
    std::deque<TransportEvent> events;
};

typedef std::shared_ptr<Connection> Link;

void tell(LinuxTransport* t, const Link& c, TransportEventType type, const std::string& text = "", int code = 0)
{
    if (c != t->current || c->ended)
        return;
    if (type == TransportClosed || type == TransportFailed)
        c->ended = true;
    TransportEvent e;
    e.type = type;
    e.text = text;
    e.code = code;
    t->events.push_back(e);
}

void dropSocket(const Link& c)
{
    beast::error_code ignored;
    c->dropped = true;
    c->resolver.cancel();
    c->lowest().socket().close(ignored);
}

void sendClose(const Link& c)
{
    c->with([c](auto& ws) { ws.async_close(websocket::close_code::normal, [c](beast::error_code) { dropSocket(c); }); });
}

void writeNext(LinuxTransport* t, const Link& c)
{
    if (c->dropped || c->writing || !c->open)
        return;
    if (c->outgoing.empty()) {
        if (c->closing)
            sendClose(c);
        return;
    }
    c->writing = true;
    c->with([t, c](auto& ws) {
        ws.text(true);
        ws.async_write(net::buffer(c->outgoing.front()), [t, c](beast::error_code failed, std::size_t) {
            c->writing = false;
            if (failed) {
                c->open = false;
                tell(t, c, TransportClosed, "", CLOSE_DROPPED);
                dropSocket(c);
                return;
            }
            c->outgoing.pop_front();
            writeNext(t, c);
        });
    });
}

void readNext(LinuxTransport* t, const Link& c)
{
    if (c->dropped)
        return;
    c->with([t, c](auto& ws) {
        ws.async_read(c->in, [t, c, &ws](beast::error_code failed, std::size_t) {
            if (failed) {
                const bool closed = failed == websocket::error::closed;
                c->open = false;
                tell(t, c, TransportClosed, "", closed ? static_cast<int>(ws.reason().code) : CLOSE_DROPPED);
                if (!closed)
                    dropSocket(c);
                return;
            }
            tell(t, c, TransportText, beast::buffers_to_string(c->in.data()));
            c->in.consume(c->in.size());
            readNext(t, c);
        });
    });
}

void webSocketHandshake(LinuxTransport* t, const Link& c)
{
    if (c->dropped)
        return;
    c->with([t, c](auto& ws) {
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws.read_message_max(FRAME_MOST);
        ws.async_handshake(c->response, c->hostField, c->target, [t, c](beast::error_code failed) {
            if (failed) {
                const unsigned status = c->response.result_int();
                tell(t, c, TransportFailed,
                     status != 0 && status != 101 ? "no room server there (HTTP " + std::to_string(status) + ")"
                                                  : failed.message());
                dropSocket(c);
                return;
            }
            c->open = true;
            tell(t, c, TransportOpened);
            readNext(t, c);
            writeNext(t, c);
        });
    });
}

// TLS first for wss://: the server's certificate must be good for its name.
void tlsHandshake(LinuxTransport* t, const Link& c)
{
    if (c->dropped)
        return;
    auto& stream = c->secure->next_layer();
    if (!SSL_set_tlsext_host_name(stream.native_handle(), c->host.c_str())) {
        tell(t, c, TransportFailed, "TLS: cannot name the server to it");
        dropSocket(c);
        return;
    }
    stream.set_verify_callback(ssl::host_name_verification(c->host));
    stream.async_handshake(ssl::stream_base::client, [t, c](beast::error_code failed) {
        if (failed) {
            tell(t, c, TransportFailed, "TLS: " + failed.message());
            dropSocket(c);
            return;
        }
        webSocketHandshake(t, c);
    });
}

void connectTo(LinuxTransport* t, const Link& c, const std::vector<tcp::endpoint>& endpoints)
{
    if (c->dropped)
        return;
    c->lowest().async_connect(endpoints, [t, c](beast::error_code failed, tcp::endpoint) {
        if (failed) {
            tell(t, c, TransportFailed, failed.message());
            dropSocket(c);
            return;
        }
        if (c->secure)
            tlsHandshake(t, c);
        else
            webSocketHandshake(t, c);
    });
}

void linuxClose(void* self)
{
    auto* t = static_cast<LinuxTransport*>(self);
    Link c = t->current;
    t->current.reset();
    t->events.clear();
    if (!c)
        return;
    // What was queued goes out, then the close frame; the handlers keep
    // the connection until then.
    if (c->open && !c->ended) {
        c->closing = true;
        if (!c->writing)
            writeNext(t, c);
    } else {
        dropSocket(c);
    }
}

// The context of wss:// connections, made at the first: the system's
// certificates, the peer checked.
bool readyTls(LinuxTransport* t, std::string& why)
{
    if (t->tlsReady)
        return true;
    beast::error_code failed;
    t->tls.set_default_verify_paths(failed);
    if (!failed)
        t->tls.set_verify_mode(ssl::verify_peer, failed);
    if (failed) {
        why = "TLS: the system's certificates cannot be read (" + failed.message() + ")";
        return false;
    }
    t->tlsReady = true;
    return true;
}

void linuxOpen(void* self, const std::string& url)
{
    auto* t = static_cast<LinuxTransport*>(self);
    linuxClose(self);
    ServerAddress address;
    std::string why;
    const bool parsed = parseServerUrl(url, address, why);
    const bool secure = parsed && address.scheme == "wss";
    const bool usable = parsed && (!secure || readyTls(t, why));
    Link c = std::make_shared<Connection>(t->io, secure && usable ? &t->tls : nullptr);
    t->current = c;
    std::vector<std::weak_ptr<Connection>> live;
    for (const auto& held : t->live)
        if (!held.expired())
            live.push_back(held);
    live.push_back(c);
    t->live.swap(live);
    if (!usable) {
        tell(t, c, TransportFailed, why);
        return;
    }
    const std::string port = std::to_string(address.port);
    c->hostField = address.host + ":" + port;
    c->target = address.path;
    c->host = address.host;
    if (!c->host.empty() && c->host[0] == '[')
        c->host = c->host.substr(1, c->host.size() - 2);

    beast::error_code notNumeric;
    const net::ip::address numeric = net::ip::make_address(c->host, notNumeric);
    if (!notNumeric) {
        connectTo(t, c, {tcp::endpoint(numeric, static_cast<unsigned short>(address.port))});
        return;
    }
    // A name: Asio looks it up on a thread of its own, so that a slow
    // name server does not hold up a frame.
    c->resolver.async_resolve(c->host, port, [t, c](beast::error_code failed, tcp::resolver::results_type found) {
        if (failed) {
            tell(t, c, TransportFailed, "cannot find " + c->host + " (" + failed.message() + ")");
            return;
        }
        std::vector<tcp::endpoint> endpoints;
        for (const auto& entry : found)
            endpoints.push_back(entry.endpoint());
        connectTo(t, c, endpoints);
    });
}

int linuxSend(void* self, const std::string& text)
{
    auto* t = static_cast<LinuxTransport*>(self);
    const Link& c = t->current;
    if (!c || !c->open || c->ended || c->outgoing.size() >= TRANSPORT_QUEUE_MOST)
        return 0;
    c->outgoing.push_back(text);
    writeNext(t, c);
    return 1;
}

int linuxPoll(void* self, TransportEvent& event)
{
    auto* t = static_cast<LinuxTransport*>(self);
    if (t->events.empty()) {
        if (t->io.stopped())
            t->io.restart();
        t->io.poll();
    }
    if (t->events.empty())
        return 0;
    event = std::move(t->events.front());
    t->events.pop_front();
    return 1;
}

void linuxRelease(void* self)
{
    auto* t = static_cast<LinuxTransport*>(self);
    t->current.reset();
    t->events.clear();
    // Every handler still waiting must run before the io_context goes: a
    // WebSocket dropped with it, un-run, takes Beast down. With the sockets
    // closed they are called at once, aborted; a name lookup under way
    // (Asio's thread asks the system) may take longer, up to two seconds.
    for (const auto& held : t->live)
        if (Link c = held.lock())
            dropSocket(c);
    t->live.clear();
    t->io.restart();
    t->io.run_for(std::chrono::seconds(2));
    if (!t->io.stopped())
        return; // a lookup that hangs: left to the end of the program
    delete t;
}

} // namespace

Transport newSystemTransport()
{
    Transport transport;
    transport.self = new LinuxTransport();
    transport.open = linuxOpen;
    transport.send = linuxSend;
    transport.poll = linuxPoll;
    transport.close = linuxClose;
    transport.release = linuxRelease;
    return transport;
}
