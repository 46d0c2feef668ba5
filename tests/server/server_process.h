#pragma once
// A vantrel-server started by a test: the build's own program, listening
// on 127.0.0.1 at a port the kernel picks (read from its first line).
// Ended by the test (stopServer: SIGTERM, SIGKILL for a crash ...) or when
// it goes out of scope: then with SIGTERM, and the test fails unless it
// exits with status 0 within 10 s (in the sanitizer build: no leak, no
// fault on the way out). Declared before the test's clients, it outlives
// them, so their connections are gone when it is told to stop.
//
//   ServerProcess server;
//   ASSERT_TRUE(startServer(server, {"--web", folder})) << server.why;
//   TestClient client;
//   ... connect to server.port ...
#include <sys/types.h>

#include <csignal>

#include <string>
#include <vector>

struct ServerProcess {
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    pid_t pid = -1;
    int port = 0;
    std::string firstLine; // as printed, without the newline
    std::string why;       // why startServer failed
};

// The path of the vantrel-server under test.
const char* serverProgram();

// Starts `vantrel-server --listen 127.0.0.1 --port 0 ARGS...` (ARGS may
// name --listen and --port again: the last one counts) and waits up to
// 10 s for its first line. Its standard error goes to the test's.
bool startServer(ServerProcess& server, const std::vector<std::string>& args);

// Sends `signal`, waits up to `waitMs` for the end. Returns the exit
// status, 128 + N after death by signal N, or -1 when it did not end (it
// is then killed).
int stopServer(ServerProcess& server, int signal, int waitMs = 10000);

// Runs vantrel-server ARGS... to its end (10 s at most); its exit status
// (as stopServer's) and what it printed on each stream.
int runServer(const std::vector<std::string>& args, std::string& out, std::string& err);
