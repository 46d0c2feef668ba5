// vantrel-server: the room server for online play. Reads its options,
// opens the store and the hub, and runs the network until SIGTERM.
#include "server/hub.h"
#include "server/net_server.h"
#include "server/room_store.h"
#include "server/server_options.h"
#include "util/clock.h"

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>

// The server's clock: milliseconds since it started, from the steady
// clock (never set back), through the rules' one clock.
static std::chrono::steady_clock::time_point serverStart;

static int steadyMilliseconds()
{
    auto elapsed = std::chrono::steady_clock::now() - serverStart;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<int>(static_cast<std::uint32_t>(ms));
}

int main(int argc, char** argv)
{
    ServerOptions options;
    std::string why;
    if (!parseServerOptions(argc, argv, options, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(serverUsage(), stdout);
        return 0;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Every connection is a file: a server for thousands of players needs
    // more than the usual soft limit of 1024, up to what the system allows
    // (the event loop is epoll, which has no limit of its own).
    struct rlimit files;
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    serverStart = std::chrono::steady_clock::now();
    bindClock(steadyMilliseconds);

    // Without --data nothing is kept: a restart forgets every room.
    RoomStore* store = nullptr;
    if (!options.dataFile.empty()) {
        store = storeOpen(options.dataFile, options.fullSync, why);
        if (!store) {
            std::fprintf(stderr, "vantrel-server: cannot open %s: %s\n", options.dataFile.c_str(), why.c_str());
            return 1;
        }
    }
    Hub* hub = hubCreate(options.limits, store, clockTicks(), why);
    if (!hub) {
        std::fprintf(stderr, "vantrel-server: %s\n", why.c_str());
        storeClose(store);
        return 1;
    }
    int status = serveNetwork(options, *hub);
    hubDestroy(hub);
    storeClose(store);
    return status;
}
