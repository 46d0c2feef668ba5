#pragma once
#include "server/hub.h"

#include <string>
#include <vector>

// vantrel-server's command line. Every limit of the hub has an option of
// its own; the network's own settings sit beside them.
struct ServerOptions {
    std::string listen = "127.0.0.1";        // an IPv4 or IPv6 address
    int port = 8080;                         // 0: a port the kernel picks
    std::string dataFile;                    // the SQLite file; empty: nothing is kept
    int fullSync = 0;                        // 1: --sync full (survives a power cut)
    std::string webDir;                      // the web build served from /; empty: none
    std::vector<std::string> origins;        // allowed Origin headers; empty: any
    std::vector<std::string> trustedProxies; // addresses whose PROXY header is believed
    int idleSeconds = 300;                   // a WebSocket silent this long is dropped
    int accessLog = 0;                       // 1: a line on stderr per HTTP answer
    HubLimits limits;
    int help = 0;
};

const char* serverUsage();

// Fills `options` and returns 1, or returns 0 with one line in `why` (the
// program then exits with status 2). Both "--port 80" and "--port=80".
int parseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::string& why);
