// The server's one event loop: the listener, the hub's outbox and tick,
// and the stop on SIGTERM.
#include "server/net_server.h"

#include "server/net_address.h"
#include "server/net_state.h"
#include "server/static_files.h"
#include "util/clock.h"

#include <csignal>
#include <cstdio>

// Trusted proxies are stored as plain addresses so that they compare equal to plainAddress of a
// peer; an entry that is not an address makes make_address throw.
NetServer::NetServer(const ServerOptions& options, Hub& hub) : options(options), hub(hub)
{
    webRoot = ::webRoot(options.webDir);
    for (const std::string& text : options.trustedProxies)
        trustedProxies.push_back(plainAddress(net::ip::make_address(text)));
}

// The hub is ticked when it asks to be: an earlier tick than needed does
// nothing, so a timer already set earlier is left alone.
static void scheduleTick(NetServer& server)
{
    if (server.stopping)
        return;
    int wait = hubNextTick(server.hub, clockTicks());
    if (wait < 0)
        return;
    auto when = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
    // A wait that is already pending and ends no later is kept; with a tick pending 500 ms ahead
    // and a new wait of 200 ms, the timer is set again for the earlier time, and expires_at aborts
    // the old wait.
    if (server.tickPending && server.tick.expiry() <= when)
        return;
    server.tickPending = 1;
    server.tick.expires_at(when);
    server.tick.async_wait([&server](beast::error_code error) {
        if (error == net::error::operation_aborted)
            return; // set again, or the server stops
        server.tickPending = 0;
        if (server.stopping)
            return;
        hubTick(server.hub, clockTicks());
        pumpHub(server);
    });
}

void pumpHub(NetServer& server)
{
    // Sending or closing a socket can end a connection, and that calls connectionGone, which calls
    // back here; the flag keeps one loop doing the work.
    if (server.pumping)
        return; // the loop below is already at work
    server.pumping = 1;
    // Each closed connection can give the hub more to send to others, so the loop runs until no
    // output and no closes are left.
    for (;;) {
        std::vector<int> ended;
        ended.swap(server.gone);
        for (int connection : ended)
            hubClosed(server.hub, connection, clockTicks());
        std::vector<HubOutput> outputs = hubTakeOutput(server.hub);
        if (outputs.empty() && server.gone.empty())
            break;
        for (HubOutput& output : outputs) {
            auto found = server.sockets.find(output.connection);
            if (found == server.sockets.end())
                continue; // gone meanwhile
            std::shared_ptr<WebSocketConnection> socket = found->second;
            if (output.closeCode)
                webSocketClose(socket, output.closeCode);
            else
                webSocketSend(socket, std::move(output.text));
        }
    }
    server.pumping = 0;
    // The next tick is set only after the outbox is empty, so it reflects everything that has
    // happened so far.
    scheduleTick(server);
}

void connectionGone(NetServer& server, int connection)
{
    // The socket leaves the map first, so outputs for it are skipped, and the hub hears of the
    // close on the next pass of pumpHub.
    server.sockets.erase(connection);
    server.gone.push_back(connection);
    pumpHub(server);
    finishShutdownIfDone(server);
}

void finishShutdownIfDone(NetServer& server)
{
    if (!server.stopping || !server.sockets.empty() || !server.requests.empty())
        return;
    // Once all these waits are cancelled the loop has no more work, and io.run in serveNetwork
    // returns.
    server.shutdownDeadline.cancel();
    server.signals.cancel();
    server.acceptRetry.cancel();
}

static void acceptNext(NetServer& server)
{
    server.acceptor.async_accept([&server](beast::error_code error, tcp::socket socket) {
        if (server.stopping)
            return;
        if (error) {
            // Out of file descriptors, most likely: try again in a moment
            // rather than spin.
            std::fprintf(stderr, "vantrel-server: accept: %s\n", error.message().c_str());
            // Trying again after 100 ms rather than at once keeps a lasting accept error from
            // spinning the loop.
            server.acceptRetry.expires_after(std::chrono::milliseconds(100));
            server.acceptRetry.async_wait([&server](beast::error_code waited) {
                if (!waited && !server.stopping)
                    acceptNext(server);
            });
            return;
        }
        startHttp(server, std::move(socket));
        acceptNext(server);
    });
}

// Everything still open is closed now: the WebSockets that did not finish
// their close in time, the HTTP connections.
static void closeEverything(NetServer& server)
{
    // Dropping or closing can take entries out of `sockets` and `requests`, so both are copied
    // before the loop.
    std::vector<std::shared_ptr<WebSocketConnection>> sockets;
    for (auto& entry : server.sockets)
        sockets.push_back(entry.second);
    for (auto& socket : sockets)
        webSocketDrop(socket);
    std::vector<HttpConnection*> requests(server.requests.begin(), server.requests.end());
    for (HttpConnection* connection : requests)
        closeHttp(*connection);
}

static void stop(NetServer& server)
{
    if (server.stopping) {
        closeEverything(server); // a second signal: no more waiting
        return;
    }
    // On the first signal no new connections are taken, and the WebSockets are asked to close
    // politely; kShutdownSeconds later, whatever is left is closed by force.
    server.stopping = 1;
    beast::error_code ignored;
    server.acceptor.close(ignored);
    server.tick.cancel();
    server.acceptRetry.cancel();
    std::vector<std::shared_ptr<WebSocketConnection>> sockets;
    for (auto& entry : server.sockets)
        sockets.push_back(entry.second);
    for (auto& socket : sockets)
        webSocketShutdown(socket);
    std::vector<HttpConnection*> requests(server.requests.begin(), server.requests.end());
    for (HttpConnection* connection : requests)
        closeHttp(*connection);
    server.shutdownDeadline.expires_after(std::chrono::seconds(kShutdownSeconds));
    server.shutdownDeadline.async_wait([&server](beast::error_code error) {
        if (!error)
            closeEverything(server);
    });
    finishShutdownIfDone(server);
}

static void waitForSignal(NetServer& server)
{
    server.signals.async_wait([&server](beast::error_code error, int) {
        if (error)
            return;
        stop(server);
        // The signal is watched again only while something is still open, so that a second SIGTERM
        // or SIGINT can skip the wait.
        if (!server.sockets.empty() || !server.requests.empty())
            waitForSignal(server);
    });
}

static std::string hostText(const net::ip::address& address)
{
    return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

int serveNetwork(const ServerOptions& options, Hub& hub)
{
    NetServer server(options, hub);
    if (!options.webDir.empty() && server.webRoot.empty())
        std::fprintf(stderr, "vantrel-server: no web folder at %s: / answers 404\n", options.webDir.c_str());

    net::ip::address address = net::ip::make_address(options.listen);
    tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
    beast::error_code error;
    server.acceptor.open(endpoint.protocol(), error);
    if (!error)
        server.acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error)
        server.acceptor.bind(endpoint, error);
    if (!error)
        server.acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) {
        std::fprintf(stderr, "vantrel-server: cannot listen on %s port %d: %s\n", options.listen.c_str(),
                     options.port, error.message().c_str());
        return 1;
    }
    // The port is read back from the socket, so a configured port of 0 prints the port the system
    // chose.
    unsigned short port = server.acceptor.local_endpoint().port();
    std::printf("vantrel-server: listening on http://%s:%u/\n", hostText(address).c_str(), port);
    std::fflush(stdout);

    server.signals.add(SIGTERM);
    server.signals.add(SIGINT);
    waitForSignal(server);
    acceptNext(server);
    // The first pump sends anything the hub queued at creation and sets the first tick before the
    // loop starts.
    pumpHub(server);
    // io.run returns once no work is left, which is after a stop has closed every connection and
    // cancelled the timers and signal wait.
    server.io.run();
    return 0;
}
