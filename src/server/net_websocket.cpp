// One WebSocket: its frames go to the hub, the hub's frames come back
// through a bounded queue, one write at a time.
//
//   event                                  what happens
//   -------------------------------------  ----------------------------------
//   a text frame                           hubText
//   a binary frame                         hubBinary (the hub answers an error)
//   a frame over 4 KiB                     Beast closes with 1009; hubClosed
//   the hub sends, queue has room          queued, written in turn
//   the hub sends, 64 frames or 256 KiB    dropped at once (a client that does
//     already waiting                        not read is never buffered for)
//   the hub closes with a code             the queued frames, then the close
//   nothing from the client for            Beast pings at half the time and
//     --idle-seconds                         drops it at the whole (half-open)
//   the close done, or any failure         hubClosed, once
#include "server/net_state.h"

#include "util/clock.h"

#include <deque>

struct WebSocketConnection : std::enable_shared_from_this<WebSocketConnection> {
    WebSocketConnection(NetServer& server, beast::tcp_stream&& stream, int connection)
        : server(server), ws(std::move(stream)), connection(connection)
    {
    }

    NetServer& server;
    websocket::stream<beast::tcp_stream> ws;
    http::request<http::empty_body> upgrade; // kept until the handshake is done
    beast::flat_buffer in;
    int connection;
    std::deque<std::string> queue; // the front one is being written while `writing`
    std::size_t queuedBytes = 0;
    int open = 0;      // the handshake is done
    int writing = 0;   // a write or the close is under way
    int closeCode = 0; // the close asked for, sent once the queue is empty
    int closing = 0;   // the close is under way
    int finished = 0;  // gone: told to the server, socket closed
};

using Socket = std::shared_ptr<WebSocketConnection>;

static void finish(const Socket& socket)
{
    if (socket->finished)
        return;
    socket->finished = 1;
    beast::error_code ignored;
    beast::get_lowest_layer(socket->ws).socket().close(ignored);
    connectionGone(socket->server, socket->connection);
}

static void writeNext(const Socket& socket);

static void closeNow(const Socket& socket)
{
    socket->writing = 1;
    socket->closing = 1;
    websocket::close_reason reason(static_cast<std::uint16_t>(socket->closeCode));
    socket->ws.async_close(reason, [socket](beast::error_code) {
        socket->writing = 0;
        finish(socket);
    });
}

static void writeNext(const Socket& socket)
{
    if (socket->writing || !socket->open || socket->finished || socket->closing)
        return;
    if (socket->queue.empty()) {
        if (socket->closeCode)
            closeNow(socket);
        return;
    }
    socket->writing = 1;
    socket->ws.text(true);
    socket->ws.async_write(net::buffer(socket->queue.front()), [socket](beast::error_code error, std::size_t) {
        socket->writing = 0;
        if (error || socket->finished) {
            finish(socket);
            return;
        }
        socket->queuedBytes -= socket->queue.front().size();
        socket->queue.pop_front();
        writeNext(socket);
    });
}

static void readNext(const Socket& socket)
{
    socket->ws.async_read(socket->in, [socket](beast::error_code error, std::size_t) {
        if (error || socket->finished) {
            finish(socket);
            return;
        }
        // Once a close is asked for, what the client still sends is not
        // the hub's business; reading goes on for the client's close.
        if (!socket->closeCode) {
            NetServer& server = socket->server;
            if (socket->ws.got_text())
                hubText(server.hub, socket->connection, beast::buffers_to_string(socket->in.data()), clockTicks());
            else
                hubBinary(server.hub, socket->connection, clockTicks());
            pumpHub(server);
        }
        socket->in.consume(socket->in.size());
        readNext(socket);
    });
}

void startWebSocket(NetServer& server, beast::tcp_stream stream, http::request<http::empty_body> request,
                    int connection)
{
    Socket socket = std::make_shared<WebSocketConnection>(server, std::move(stream), connection);
    server.sockets[connection] = socket;
    socket->upgrade = std::move(request);
    // The WebSocket keeps its own time from here: Beast's suggested server
    // timeouts (30 s for a handshake, pings while idle) with our idle time.
    beast::get_lowest_layer(socket->ws).expires_never();
    beast::error_code ignored;
    beast::get_lowest_layer(socket->ws).socket().set_option(net::socket_base::send_buffer_size(kSocketSendBuffer),
                                                            ignored);
    websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.idle_timeout = std::chrono::seconds(server.options.idleSeconds);
    socket->ws.set_option(timeouts);
    socket->ws.read_message_max(kFrameMax);
    socket->ws.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(http::field::server, kServerName); }));
    socket->ws.async_accept(socket->upgrade, [socket](beast::error_code error) {
        socket->upgrade = {};
        if (error || socket->finished) {
            finish(socket);
            return;
        }
        socket->open = 1;
        readNext(socket);
        writeNext(socket);
    });
}

void webSocketSend(const Socket& socket, std::string text)
{
    if (socket->finished || socket->closeCode)
        return;
    if (socket->queue.size() >= kSendQueueFrames || socket->queuedBytes + text.size() > kSendQueueBytes) {
        webSocketDrop(socket);
        return;
    }
    socket->queuedBytes += text.size();
    socket->queue.push_back(std::move(text));
    writeNext(socket);
}

void webSocketClose(const Socket& socket, int code)
{
    if (socket->finished || socket->closeCode)
        return;
    socket->closeCode = code;
    writeNext(socket);
}

void webSocketDrop(const Socket& socket)
{
    finish(socket);
}

// At shutdown: the frame being written goes out, the rest are dropped, and
// the close follows with 1001 (going away).
void webSocketShutdown(const Socket& socket)
{
    while (socket->queue.size() > (socket->writing ? 1u : 0u)) {
        socket->queuedBytes -= socket->queue.back().size();
        socket->queue.pop_back();
    }
    socket->closeCode = 0;
    webSocketClose(socket, static_cast<int>(websocket::close_code::going_away));
}
