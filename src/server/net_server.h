#pragma once
#include "server/server_options.h"

struct Hub;

// The network around the hub: one thread, one event loop. Listens on
// --listen and --port, prints "vantrel-server: listening on
// http://HOST:PORT/" as its first line, serves HTTP (the web folder,
// /healthz) and WebSocket (/ws) on that port, feeds the hub and delivers
// its outbox, and ticks it when it asks. Returns the exit status: 0 after
// SIGTERM or SIGINT (every WebSocket closed with 1001), 1 when it cannot
// listen.
int serveNetwork(const ServerOptions& options, Hub& hub);
