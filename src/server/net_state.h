#pragma once
// What the network's files share: the server record, and the two kinds of
// connection (an HTTP one, which may become a WebSocket). Asio keeps a
// connection alive through the shared_ptr its pending operations hold.
#include "server/hub.h"
#include "server/server_options.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

const char* const kServerName = "vantrel-server";
// The largest message a client may send; a bigger one closes its connection
// (1009, message too big).
const std::size_t kFrameMax = 4096;
// What may wait to be sent to one WebSocket: a client that reads slower
// than this fills is dropped.
const std::size_t kSendQueueFrames = 64;
const std::size_t kSendQueueBytes = 256 * 1024;
// The kernel's send buffer of a WebSocket (Linux doubles it for its own
// bookkeeping). Left to itself the kernel lets it grow to megabytes for a
// client that does not read; fixed, it bounds what such a client holds and
// the queue above fills soon after it.
const int kSocketSendBuffer = 64 * 1024;
// The request line and headers of one HTTP request; no request has a body.
const std::size_t kHeaderMax = 8192;
// How long a client may take to send its request (or its PROXY header),
// and a WebSocket its opening or closing handshake.
const int kHandshakeSeconds = 30;
// How long sending one HTTP answer may take (the web game's largest file
// over a slow phone line).
const int kAnswerSeconds = 300;
// After SIGTERM: how long the WebSockets have to finish their close.
const int kShutdownSeconds = 5;

struct HttpConnection;
struct WebSocketConnection;

struct NetServer {
    NetServer(const ServerOptions& options, Hub& hub);

    ServerOptions options;
    Hub& hub;
    std::string webRoot; // the web folder's real path, "" for none
    std::vector<net::ip::address> trustedProxies;

    // Every HTTP connection still reading or answering, to close at shutdown.
    std::unordered_set<HttpConnection*> requests;

    net::io_context io{1};
    tcp::acceptor acceptor{io};
    net::steady_timer tick{io};
    net::steady_timer acceptRetry{io};
    net::steady_timer shutdownDeadline{io};
    net::signal_set signals{io};
    int tickPending = 0;

    std::unordered_map<int, std::shared_ptr<WebSocketConnection>> sockets; // by hub connection
    std::vector<int> gone; // connections ended, not yet told to the hub
    int pumping = 0;
    int stopping = 0;
};

// After every call into the hub: tell it of ended connections, deliver its
// outbox, and set the tick timer from hubNextTick.
void pumpHub(NetServer& server);
// A WebSocket ended (closed, dropped, failed): forgotten, then told to the
// hub by pumpHub.
void connectionGone(NetServer& server, int connection);
// After SIGTERM, when the last connection has ended: nothing is left to run.
void finishShutdownIfDone(NetServer& server);

// net_http.cpp: a new TCP connection; its PROXY header if from a trusted
// proxy, then HTTP requests until it upgrades to a WebSocket or ends.
void startHttp(NetServer& server, tcp::socket socket);
void closeHttp(HttpConnection& connection);

// net_websocket.cpp: the hub's connection `connection` over an accepted
// upgrade request.
void startWebSocket(NetServer& server, beast::tcp_stream stream, http::request<http::empty_body> request,
                    int connection);
void webSocketSend(const std::shared_ptr<WebSocketConnection>& socket, std::string text);
void webSocketClose(const std::shared_ptr<WebSocketConnection>& socket, int code);
// Dropped at once, unsent frames lost (a client that does not read).
void webSocketDrop(const std::shared_ptr<WebSocketConnection>& socket);
// At shutdown: closed with 1001 (going away) after the frame being written.
void webSocketShutdown(const std::shared_ptr<WebSocketConnection>& socket);
