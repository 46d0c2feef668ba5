// One TCP connection until it becomes a WebSocket: the PROXY header of a
// trusted proxy, then HTTP/1.1 requests one after another (keep-alive).
//
//   request                                    answer
//   -----------------------------------------  -------------------------------
//   an upgrade to /ws (any query: ?room=CODE    the WebSocket (hubOpen), or
//     is for the proxy in front)                  403 for an Origin not allowed,
//                                                 429 when the address has its
//                                                 limit of connections
//   an upgrade elsewhere                       404
//   /ws without an upgrade                     426
//   /healthz                                   200 "ok"
//   anything else                              the web folder (static_files.h)
//   headers over 8 KiB                         431, closed
//   a body, or what is not HTTP (a PROXY       400, closed
//     header from an untrusted address)
//   nothing for 30 s                           closed
#include "server/net_state.h"

#include "server/net_address.h"
#include "server/proxy_protocol.h"
#include "server/static_files.h"
#include "util/clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

// One HTTP connection, from accept until it ends or is handed to the WebSocket side; pending
// handlers hold it by shared_ptr, and the server's `requests` set lists it so that a stop can
// close it.
struct HttpConnection : std::enable_shared_from_this<HttpConnection> {
    // The set holds raw pointers: it never keeps a connection alive, and the destructor is what
    // takes it out again.
    HttpConnection(NetServer& server, tcp::socket&& socket) : server(server), stream(std::move(socket))
    {
        server.requests.insert(this);
    }
    // This may be the last open HTTP connection that a stopping server waits for, so the shutdown
    // check runs after the erase.
    ~HttpConnection()
    {
        server.requests.erase(this);
        finishShutdownIfDone(server);
    }

    NetServer& server;
    beast::tcp_stream stream;
    // The limit fits a PROXY header followed by a full request head; a request past it fails with
    // buffer_overflow, which readRequest answers with 431.
    beast::flat_buffer buffer{kHeaderMax + kProxyHeaderMax};
    // A beast parser reads one message only, so readRequest emplaces a new one for each request on
    // a kept-alive connection.
    std::optional<http::request_parser<http::empty_body>> parser;
    net::ip::address address; // the client's: the peer's, or what its trusted proxy reports
    // Set to 1 once the stream has been moved to the WebSocket side.
    int upgraded = 0;
    std::string asked; // "METHOD TARGET" of the request being answered, for --access-log
    // Type-erased so that responses with string, file or empty bodies can all be held in the one
    // field.
    std::shared_ptr<void> answer; // held while it is written
};

using Connection = std::shared_ptr<HttpConnection>;

// Errors are ignored because the socket may already be closed; pending reads and writes then end
// with an error, their handlers return, and the last shared_ptr lets the connection go.
void closeHttp(HttpConnection& connection)
{
    beast::error_code ignored;
    connection.stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    connection.stream.socket().close(ignored);
}

static void readRequest(const Connection& connection);

template <class Body>
static void send(const Connection& connection, http::response<Body>&& response, int keepAlive)
{
    response.set(http::field::server, kServerName);
    response.set(http::field::date, httpDate(static_cast<long long>(std::time(nullptr))));
    response.set("X-Content-Type-Options", "nosniff");
    // While the server stops, every answer says Connection: close, so the write handler closes
    // instead of reading another request.
    response.keep_alive(keepAlive && !connection->server.stopping);
    // async_write needs the response alive until it completes; the lambda's copy of `held` keeps
    // it so.
    auto held = std::make_shared<http::response<Body>>(std::move(response));
    connection->answer = held;
    // A client that does not take the answer within kAnswerSeconds has its stream closed, and the
    // write fails.
    connection->stream.expires_after(std::chrono::seconds(kAnswerSeconds));
    http::async_write(connection->stream, *held, [connection, held](beast::error_code error, std::size_t sent) {
        connection->answer.reset();
        if (connection->server.options.accessLog)
            std::fprintf(stderr, "%s %d %zu\n", connection->asked.empty() ? "- -" : connection->asked.c_str(),
                         held->result_int(), sent);
        // This is the keep-alive loop: a kept-alive answer leads back to readRequest on the same
        // stream and buffer, so bytes the client already sent for its next request are not lost.
        if (error || !held->keep_alive()) {
            closeHttp(*connection);
            return;
        }
        readRequest(connection);
    });
}

// A short text answer.
static void sendText(const Connection& connection, unsigned version, int status, const std::string& text,
                     int keepAlive)
{
    http::response<http::string_body> response(static_cast<http::status>(status), version);
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.set(http::field::cache_control, "no-cache");
    response.body() = text;
    response.prepare_payload();
    send(connection, std::move(response), keepAlive);
}

static int originAllowed(const NetServer& server, const http::request<http::empty_body>& request)
{
    // With no origins configured, every Origin is accepted.
    if (server.options.origins.empty())
        return 1;
    auto origin = request.find(http::field::origin);
    // Browsers always send Origin with an upgrade; a client without one is
    // no browser, and could send any Origin it liked.
    if (origin == request.end())
        return 1;
    const std::vector<std::string>& allowed = server.options.origins;
    // The comparison is exact string equality on the whole header value, scheme and port included,
    // with no case folding.
    return std::find(allowed.begin(), allowed.end(), std::string(origin->value())) != allowed.end();
}

static void upgrade(const Connection& connection, http::request<http::empty_body>& request, const std::string& path)
{
    NetServer& server = connection->server;
    unsigned version = request.version();
    // The checks come in this order so that hubOpen, which takes one of the address's connection
    // slots, is reached only when nothing else refuses the upgrade.
    if (path != "/ws") {
        sendText(connection, version, 404, "no WebSocket here: it is at /ws\n", 0);
        return;
    }
    if (!originAllowed(server, request)) {
        sendText(connection, version, 403, "this origin may not connect\n", 0);
        return;
    }
    if (server.stopping) {
        sendText(connection, version, 503, "the server is stopping\n", 0);
        return;
    }
    // The key comes from the proxy-reported address when a trusted proxy sent one, otherwise from
    // the peer.
    int id = hubOpen(server.hub, addressKey(connection->address), clockTicks());
    if (id < 0) {
        sendText(connection, version, 429, "too many connections from this address\n", 0);
        return;
    }
    connection->upgraded = 1;
    // The stream and the parsed request move out, so no further read is started here; the
    // HttpConnection ends once its handlers drop it.
    startWebSocket(server, std::move(connection->stream), connection->parser->release(), id);
    // pumpHub sends whatever the hub has queued and sets its next tick.
    pumpHub(server);
}

static void answer(const Connection& connection)
{
    http::request<http::empty_body>& request = connection->parser->get();
    std::string target(request.target());
    // The query is cut off for routing, so "/ws?room=ABC" is routed as "/ws"; the full target
    // still goes to the static files and the access log.
    std::string path = target.substr(0, target.find('?'));
    unsigned version = request.version();
    int keepAlive = request.keep_alive();
    connection->asked = std::string(request.method_string()) + " " + target;
    if (websocket::is_upgrade(request)) {
        upgrade(connection, request, path);
        return;
    }
    if (path == "/ws") {
        sendText(connection, version, 426, "this is a WebSocket: connect with one\n", keepAlive);
        return;
    }
    // Other methods on /healthz are not answered here: they fall through to the static files.
    if (path == "/healthz" && (request.method() == http::verb::get || request.method() == http::verb::head)) {
        http::response<http::string_body> response(http::status::ok, version);
        response.set(http::field::content_type, "text/plain; charset=utf-8");
        response.set(http::field::cache_control, "no-store");
        response.body() = "ok";
        // The Content-Length is fixed before a HEAD clears the body, so HEAD still reports 2.
        response.prepare_payload();
        if (request.method() == http::verb::head)
            response.body().clear();
        send(connection, std::move(response), keepAlive);
        return;
    }

    StaticRequest asked;
    asked.method = std::string(request.method_string());
    asked.target = target;
    auto header = [&request](http::field field) {
        auto found = request.find(field);
        return found == request.end() ? std::string() : std::string(found->value());
    };
    asked.acceptEncoding = header(http::field::accept_encoding);
    asked.ifNoneMatch = header(http::field::if_none_match);
    asked.ifModifiedSince = header(http::field::if_modified_since);
    StaticAnswer found = answerStatic(connection->server.webRoot, asked);

    int head = request.method() == http::verb::head;
    // When the static answer names a file, a GET streams it from disk; if it can no longer be
    // opened, the answer is 404.
    if (!found.file.empty() && !head) {
        http::response<http::file_body> response(static_cast<http::status>(found.status), version);
        beast::error_code error;
        response.body().open(found.file.c_str(), beast::file_mode::scan, error);
        if (error) {
            sendText(connection, version, 404, "not found\n", keepAlive);
            return;
        }
        for (const auto& field : found.headers)
            response.set(field.first, field.second);
        response.prepare_payload();
        send(connection, std::move(response), keepAlive);
        return;
    }
    // A text answer sets Content-Length itself from `found.size`, so a HEAD, whose body is
    // emptied, still reports the full length.
    if (found.file.empty() && !found.text.empty()) {
        http::response<http::string_body> response(static_cast<http::status>(found.status), version);
        for (const auto& field : found.headers)
            response.set(field.first, field.second);
        response.body() = head ? std::string() : found.text;
        response.content_length(found.size);
        send(connection, std::move(response), keepAlive);
        return;
    }
    // A HEAD of a file, or a 304: the headers alone.
    http::response<http::empty_body> response(static_cast<http::status>(found.status), version);
    for (const auto& field : found.headers)
        response.set(field.first, field.second);
    // A 304 carries no body length; any other headers-only answer, a HEAD of a file, reports the
    // file's size.
    if (found.status != 304)
        response.content_length(found.size);
    send(connection, std::move(response), keepAlive);
}

static void readRequest(const Connection& connection)
{
    connection->asked.clear();
    connection->parser.emplace();
    connection->parser->header_limit(kHeaderMax);
    // With a body limit of 0, any request that carries a body fails in the parser with an HTTP
    // error, which is answered with 400.
    connection->parser->body_limit(0);
    // When the timer runs out before a whole request head has arrived, the read fails with a
    // timeout error, which is not in the HTTP category, and the connection is closed unanswered.
    connection->stream.expires_after(std::chrono::seconds(kHandshakeSeconds));
    http::async_read(connection->stream, connection->buffer, *connection->parser,
                     [connection](beast::error_code error, std::size_t) {
                         if (!error) {
                             answer(connection);
                             return;
                         }
                         // No request version was parsed, so these answers use HTTP/1.1 (11);
                         // end_of_stream (the client closed between requests) and partial_message
                         // (closed halfway) are closes rather than bad requests.
                         if (error == http::error::header_limit || error == http::error::buffer_overflow)
                             sendText(connection, 11, 431, "request headers too large\n", 0);
                         else if (error.category() == http::make_error_code(http::error::bad_method).category() &&
                                  error != http::error::end_of_stream && error != http::error::partial_message)
                             sendText(connection, 11, 400, "bad request\n", 0);
                         else
                             closeHttp(*connection);
                     });
}

// From a trusted proxy: its PROXY header first, when it sends one (its
// own health checks may come without).
static void readProxy(const Connection& connection)
{
    // Each read adds to the buffer, and at most kProxyHeaderMax bytes are read in all, so a PROXY
    // header too long to fit is closed rather than buffered without end.
    beast::flat_buffer& buffer = connection->buffer;
    connection->stream.expires_after(std::chrono::seconds(kHandshakeSeconds));
    connection->stream.async_read_some(
        buffer.prepare(kProxyHeaderMax - buffer.size()), [connection](beast::error_code error, std::size_t got) {
            if (error) {
                closeHttp(*connection);
                return;
            }
            beast::flat_buffer& buffer = connection->buffer;
            buffer.commit(got);
            ProxyHeader header;
            ProxyResult result =
                readProxyHeader(static_cast<const unsigned char*>(buffer.data().data()), buffer.size(), header);
            if (result == ProxyMore && buffer.size() < kProxyHeaderMax) {
                readProxy(connection);
                return;
            }
            if (result == ProxyMore || result == ProxyBad) {
                closeHttp(*connection);
                return;
            }
            // Any result other than these three leaves the bytes in the buffer, and the HTTP
            // parser reads them as the start of the request.
            if (result == ProxyDone) {
                buffer.consume(header.length);
                // A header with no source address keeps the peer's address as the client's.
                if (header.hasSource)
                    connection->address = plainAddress(header.source);
            }
            readRequest(connection);
        });
}

void startHttp(NetServer& server, tcp::socket socket)
{
    beast::error_code error;
    tcp::endpoint peer = socket.remote_endpoint(error);
    // A failure here means the peer is already gone; the socket closes when it goes out of scope.
    if (error)
        return;
    // Frames are small and wanted at once: no waiting to fill a segment
    // (Nagle) behind an answer the client acknowledges late.
    socket.set_option(tcp::no_delay(true), error);
    // The handlers started below hold copies of this shared_ptr, which keep the connection alive
    // after startHttp returns.
    Connection connection = std::make_shared<HttpConnection>(server, std::move(socket));
    connection->address = plainAddress(peer.address());
    const std::vector<net::ip::address>& trusted = server.trustedProxies;
    // Both sides of the comparison have been through plainAddress, so a proxy reached over a
    // dual-stack listener still matches its IPv4 entry.
    if (std::find(trusted.begin(), trusted.end(), connection->address) != trusted.end())
        readProxy(connection);
    else
        readRequest(connection);
}
