#pragma once
// A small synchronous client of vantrel-server for tests: a WebSocket
// that sends and receives frames with a time limit, and plain HTTP
// requests written byte for byte.
//
//   TestClient client;
//   ASSERT_TRUE(client.connect(server.port)) << client.error;
//   client.sendText(R"({"type":"hello","protocol":1})");
//   std::string frame;
//   ASSERT_TRUE(client.receive(frame)) << client.error;  // 5 s at most
//   client.close();                                      // or not: the destructor drops it
//
// Frames that arrive while the test does something else wait in order
// until receive() takes them. While `reading` is on (the default) the
// client reads whenever it runs (in any of its calls), answering the
// server's pings as a browser would; with it off the client reads nothing
// at all, as a phone that went away or a peer that never reads.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <deque>
#include <map>
#include <memory>
#include <string>

struct ClientOptions {
    std::string path = "/ws";    // the request target
    std::string origin;          // the Origin header; empty: none sent
    std::string fromAddress;     // the local address to connect from (127.0.0.2 ...)
    std::string before;          // bytes sent before the upgrade request (a PROXY header)
    int receiveBufferBytes = 0;  // SO_RCVBUF; 0: the system's
    bool reading = true;
};

class TestClient {
public:
    TestClient();
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    // Connects to 127.0.0.1:port and opens the WebSocket within timeoutMs.
    // False with `error`; a refused upgrade also sets `refusedStatus` (the
    // HTTP status: 403, 429 ...).
    bool connect(int port, const ClientOptions& options = ClientOptions(), int timeoutMs = 5000);

    // Sends one frame (within timeoutMs). False with `error`.
    bool sendText(const std::string& text, int timeoutMs = 5000);
    bool sendBinary(const std::string& bytes, int timeoutMs = 5000);

    // The next text frame, waiting up to timeoutMs. False with `error` on
    // a timeout or a closed connection (see closeCode).
    bool receive(std::string& text, int timeoutMs = 5000);

    // Waits for the end of the connection, the frames before it set
    // aside. Returns the close code the server sent (1000, 1001, 1009 ...),
    // 0 when the connection ended without a close frame (dropped), or -1
    // when it was still open after timeoutMs.
    int waitClose(int timeoutMs = 5000);

    // Turns reading on or off (see above).
    void setReading(bool on);

    // Closes with `code` and waits (2 s) for the server's answer.
    void close(int code = 1000);

    bool isOpen() const { return open_; }
    // Frames received and not yet taken.
    std::size_t waiting() const { return inbox_.size(); }

    std::string error;
    int refusedStatus = 0;
    int closeCode = -1; // as waitClose, once closed

private:
    bool runUntil(bool (*done)(const TestClient&), int timeoutMs);
    bool send(const std::string& bytes, bool text, int timeoutMs);
    void readNext();

    boost::asio::io_context io_;
    std::unique_ptr<boost::beast::websocket::stream<boost::beast::tcp_stream>> ws_;
    boost::beast::flat_buffer in_;
    std::deque<std::string> inbox_;
    bool open_ = false;
    bool reading_ = true;
    bool readPending_ = false;
};

// A plain HTTP answer as received.
struct HttpReply {
    int status = 0;                            // 0: no answer (see error)
    std::map<std::string, std::string> fields; // header names in lower case
    std::string body;
    bool closed = false;                       // the server closed the connection after it
    std::string error;

    std::string field(const std::string& name) const;
    bool has(const std::string& name) const { return fields.count(name) != 0; }
};

// Sends `request` exactly as written (add "\r\n\r\n" yourself) and reads
// one answer within timeoutMs. A request that starts with "HEAD " is
// answered without a body.
HttpReply httpExchange(int port, const std::string& request, int timeoutMs = 5000);

// GET (or another method) of `target` with the given header lines
// ("Accept-Encoding: gzip"), HTTP/1.1, Connection: close.
HttpReply httpRequest(int port, const std::string& method, const std::string& target,
                      const std::string& headerLines = "", int timeoutMs = 5000);
