/*
 * Gives tests a blocking WebSocket and HTTP client over Boost.Beast on a private io_context. Each
 * operation starts an asynchronous call, then runIo pumps the context until a flag set by the
 * handler turns true or the deadline passes, with no other thread involved. After connect,
 * readNext keeps one read outstanding while reading is on, and each completed frame is queued in
 * inbox_, which receive drains in order; a failed read marks the stream closed and records the
 * close code. httpExchange sends a raw request on its own context, parses one response and checks
 * whether the server then closed the connection.
 */
#include "test_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <cctype>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Runs `io` until `done` or the deadline; true when done.
template <class Done>
bool runIo(net::io_context& io, Done done, int timeoutMs)
{
    // One deadline covers the whole wait, so handlers finishing other work do not extend it.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // The context stops when it runs out of work; restart lets it run again for a later
        // operation.
        if (io.stopped())
            io.restart();
        // When nothing ran and either the time is up or the context has stopped, the answer is
        // done() itself, since the last handler may have set it.
        if (io.run_one_until(deadline) == 0 && (Clock::now() >= deadline || io.stopped()))
            return done();
    }
    return true;
}

// A TCP connection to 127.0.0.1:port, from `from` when given, with its
// receive buffer set first (it bounds the window the server may fill).
bool connectTcp(net::io_context& io, tcp::socket& socket, int port, const std::string& from, int receiveBufferBytes,
                std::string& error, int timeoutMs)
{
    beast::error_code failed;
    socket.open(tcp::v4(), failed);
    // Each step runs only if the previous one succeeded, so failed reports the first step that
    // went wrong.
    if (!failed && receiveBufferBytes > 0)
        socket.set_option(net::socket_base::receive_buffer_size(receiveBufferBytes), failed);
    if (!failed && !from.empty())
        socket.bind(tcp::endpoint(net::ip::make_address(from), 0), failed);
    if (failed) {
        error = "socket: " + failed.message();
        return false;
    }
    bool done = false;
    socket.async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
                         [&](beast::error_code e) {
                             failed = e;
                             done = true;
                         });
    if (!runIo(io, [&] { return done; }, timeoutMs)) {
        error = "connect: timed out";
        return false;
    }
    if (failed) {
        error = "connect: " + failed.message();
        return false;
    }
    return true;
}

} // namespace

TestClient::TestClient() = default;

TestClient::~TestClient()
{
    // ws_ is null until connect has been called.
    if (ws_) {
        beast::error_code ignored;
        beast::get_lowest_layer(*ws_).socket().close(ignored);
    }
}

bool TestClient::runUntil(bool (*done)(const TestClient&), int timeoutMs)
{
    return runIo(io_, [&] { return done(*this); }, timeoutMs);
}

void TestClient::readNext()
{
    // At most one read is outstanding. None starts while the stream is closed or while
    // setReading(false) has paused reading.
    if (!open_ || !reading_ || readPending_)
        return;
    readPending_ = true;
    ws_->async_read(in_, [this](beast::error_code failed, std::size_t) {
        readPending_ = false;
        if (failed) {
            open_ = false;
            // Only a close frame from the peer yields its close code; any other failure records 0.
            closeCode = failed == websocket::error::closed ? static_cast<int>(ws_->reason().code) : 0;
            error = "closed: " + failed.message() + " (close code " + std::to_string(closeCode) + ")";
            return;
        }
        inbox_.push_back(beast::buffers_to_string(in_.data()));
        // The buffer is emptied so the next frame is not appended to this one.
        in_.consume(in_.size());
        // Chains the next read from inside the handler, so frames keep arriving whenever runIo
        // pumps the context.
        readNext();
    });
}

bool TestClient::connect(int port, const ClientOptions& options, int timeoutMs)
{
    // A fresh stream on each call; any earlier stream is destroyed along with its socket.
    ws_ = std::make_unique<websocket::stream<beast::tcp_stream>>(io_);
    tcp::socket& socket = beast::get_lowest_layer(*ws_).socket();
    if (!connectTcp(io_, socket, port, options.fromAddress, options.receiveBufferBytes, error, timeoutMs))
        return false;
    beast::error_code failed;
    // Raw bytes written here reach the server ahead of the HTTP upgrade request.
    if (!options.before.empty())
        net::write(socket, net::buffer(options.before), failed);
    if (failed) {
        error = "sending the bytes before the upgrade: " + failed.message();
        return false;
    }
    std::string origin = options.origin;
    // The decorator captures its own copy of origin, because it runs later, during the handshake.
    ws_->set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
        if (!origin.empty())
            request.set(http::field::origin, origin);
    }));
    websocket::response_type response;
    bool done = false;
    ws_->async_handshake(response, "127.0.0.1:" + std::to_string(port), options.path, [&](beast::error_code e) {
        failed = e;
        done = true;
    });
    if (!runIo(io_, [&] { return done; }, timeoutMs)) {
        error = "handshake: timed out";
        return false;
    }
    if (failed) {
        // refusedStatus takes the HTTP status the server sent in answer to the upgrade, for
        // example 403.
        refusedStatus = response.result_int();
        error = "handshake: " + failed.message() + " (HTTP " + std::to_string(refusedStatus) + ")";
        return false;
    }
    open_ = true;
    // Reading starts only after the handshake, and only when the options ask for it.
    reading_ = options.reading;
    readNext();
    return true;
}

bool TestClient::send(const std::string& bytes, bool text, int timeoutMs)
{
    if (!open_) {
        error = "send: not open";
        return false;
    }
    // Sets the frame type; it stays in force until the next send changes it.
    ws_->text(text);
    bool done = false;
    beast::error_code failed;
    // net::buffer does not copy, so the write reads the caller's string while runIo pumps the
    // context.
    ws_->async_write(net::buffer(bytes), [&](beast::error_code e, std::size_t) {
        failed = e;
        done = true;
    });
    if (!runIo(io_, [&] { return done; }, timeoutMs)) {
        error = "send: timed out";
        return false;
    }
    if (failed) {
        error = "send: " + failed.message();
        return false;
    }
    return true;
}

bool TestClient::sendText(const std::string& text, int timeoutMs)
{
    return send(text, true, timeoutMs);
}

bool TestClient::sendBinary(const std::string& bytes, int timeoutMs)
{
    return send(bytes, false, timeoutMs);
}

bool TestClient::receive(std::string& text, int timeoutMs)
{
    readNext();
    // Stops when a message is queued or the stream has closed. The inbox is checked next, so
    // runUntil's result is not needed.
    runUntil([](const TestClient& c) { return !c.inbox_.empty() || !c.open_; }, timeoutMs);
    if (inbox_.empty()) {
        // A closed stream keeps the error set by the failed read; only a timeout writes a new one.
        if (open_)
            error = "receive: nothing within " + std::to_string(timeoutMs) + " ms";
        return false;
    }
    // Messages come out in arrival order.
    text = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
}

int TestClient::waitClose(int timeoutMs)
{
    readNext();
    // -1 means the stream was still open at the deadline. Otherwise this is the close code, which
    // is 0 when the connection ended without a close frame.
    if (!runUntil([](const TestClient& c) { return !c.open_; }, timeoutMs))
        return -1;
    return closeCode;
}

void TestClient::setReading(bool on)
{
    reading_ = on;
    readNext();
}

void TestClient::close(int code)
{
    if (!open_)
        return;
    bool done = false;
    ws_->async_close(websocket::close_reason(static_cast<std::uint16_t>(code)),
                     [&](beast::error_code) { done = true; });
    // Waits for the close handshake and for the pending read to finish. After 2 s the client
    // counts as closed anyway.
    runIo(io_, [&] { return done && !readPending_; }, 2000);
    open_ = false;
}

std::string HttpReply::field(const std::string& name) const
{
    // httpExchange stores names in lower case, so lookups must use lower-case names.
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

HttpReply httpExchange(int port, const std::string& request, int timeoutMs)
{
    HttpReply reply;
    net::io_context io;
    tcp::socket socket(io);
    // Each exchange uses its own io_context and socket, separate from any TestClient.
    if (!connectTcp(io, socket, port, "", 0, reply.error, timeoutMs))
        return reply;
    beast::error_code failed;
    net::write(socket, net::buffer(request), failed);
    if (failed) {
        reply.error = "write: " + failed.message();
        return reply;
    }
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raises the body limit to 64 MiB so that large bodies are accepted.
    parser.body_limit(64 * 1024 * 1024);
    // A HEAD response carries no body even when its headers announce a length; skip stops the
    // parser from waiting for one.
    if (request.compare(0, 5, "HEAD ") == 0)
        parser.skip(true);
    bool done = false;
    http::async_read(socket, buffer, parser, [&](beast::error_code e, std::size_t) {
        failed = e;
        done = true;
    });
    if (!runIo(io, [&] { return done; }, timeoutMs)) {
        reply.error = "no answer within " + std::to_string(timeoutMs) + " ms";
        return reply;
    }
    if (failed) {
        reply.error = "read: " + failed.message();
        return reply;
    }
    const http::response<http::string_body>& response = parser.get();
    reply.status = response.result_int();
    for (const auto& field : response) {
        std::string name(field.name_string());
        // HTTP field names are case-insensitive, so they are kept in a single lower-case form.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        reply.fields[name] = std::string(field.value());
    }
    reply.body = response.body();
    // Closed after the answer: a read sees the end at once.
    char byte;
    bool readDone = false;
    // One more read after the response. End of file or a reset means the server closed the
    // connection; data arriving, or 300 ms passing, leaves closed false.
    socket.async_read_some(net::buffer(&byte, 1), [&](beast::error_code e, std::size_t) {
        reply.closed = e == net::error::eof || e == net::error::connection_reset;
        readDone = true;
    });
    runIo(io, [&] { return readDone; }, 300);
    return reply;
}

HttpReply httpRequest(int port, const std::string& method, const std::string& target, const std::string& headerLines,
                      int timeoutMs)
{
    // headerLines, when given, are raw lines without the final CRLF; the CRLF is added here.
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nConnection: close\r\n";
    if (!headerLines.empty())
        request += headerLines + "\r\n";
    // The extra CRLF is the blank line that ends the header block.
    return httpExchange(port, request + "\r\n", timeoutMs);
}
