/*
 * Starts the server program under test as a child process and manages it for a test. spawn forks
 * and execs it with stdout, and optionally stderr, on pipes. startServer reads only the first
 * stdout line to learn the kernel-chosen port, stopServer signals and reaps with a deadline and
 * escalates to SIGKILL, and runServer collects both streams of a short run. statusOf and waitFor
 * turn waitpid results into one integer scheme: the exit code, 128 plus the signal number, -1 on
 * error and -2 while still running.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <thread>

const char* serverProgram()
{
    // The VANTREL_SERVER environment variable, when set, overrides the built-in path.
    if (const char* chosen = std::getenv("VANTREL_SERVER"))
        return chosen;
    return VANTREL_SERVER_PROGRAM;
}

namespace {

// The pointers point into words, which must outlive the returned vector; the trailing nullptr is
// the terminator execv requires.
std::vector<char*> argvOf(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    return argv;
}

// Forks the program with `args`, its stdout (and stderr, when asked) into
// pipes. Returns the pid.
pid_t spawn(const std::vector<std::string>& args, int outPipe[2], int* errPipe)
{
    std::vector<std::string> words = {serverProgram()};
    words.insert(words.end(), args.begin(), args.end());
    // O_CLOEXEC keeps the pipe ends out of the exec'd program. The dup2 copies onto descriptors 1
    // and 2 do not carry that flag, so they stay open across exec.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || (errPipe && ::pipe2(errPipe, O_CLOEXEC) != 0))
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        if (errPipe)
            ::dup2(errPipe[1], 2);
        // Built in the child after fork, with argv[0] also used as the path. _exit(127) runs only
        // if exec fails, and it skips the parent's atexit handlers and stdio buffers.
        std::vector<char*> argv = argvOf(words);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    // The parent closes its write ends, so a read returns end of file once every writer in the
    // child has closed its copy.
    if (errPipe)
        ::close(errPipe[1]);
    return pid;
}

int statusOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Death by signal N maps to 128 + N; for SIGTERM (15) that is 143.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// waitpid with a limit: the status as statusOf, or -2 when still running.
int waitFor(pid_t pid, int waitMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return statusOf(status);
        // A failing waitpid, for example on a pid already reaped, returns -1 at once instead of
        // waiting out the deadline.
        if (done < 0)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline)
            return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

ServerProcess::~ServerProcess()
{
    if (pid <= 0)
        return;
    // Kept because stopServer resets pid to -1 before the messages below are written.
    int ended = pid;
    int status = stopServer(*this, SIGTERM);
    // -1 covers both a server that had to be killed with SIGKILL and a waitpid failure.
    if (status == -1)
        ADD_FAILURE() << "vantrel-server (pid " << ended << ") did not end within 10 s of SIGTERM";
    else if (status != 0)
        ADD_FAILURE() << "vantrel-server (pid " << ended << ") ended with status " << status << " after SIGTERM";
}

bool startServer(ServerProcess& server, const std::vector<std::string>& args)
{
    // The defaults come first so that ARGS repeating --listen or --port override them.
    std::vector<std::string> all = {"--listen", "127.0.0.1", "--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    int out[2];
    // Only stdout is piped; stderr stays the test's own.
    server.pid = spawn(all, out, nullptr);
    if (server.pid < 0) {
        server.why = "cannot start " + std::string(serverProgram());
        return false;
    }
    // The first line, within 10 s; the rest of stdout is not read (the
    // server prints nothing more there).
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos) {
        // The remaining time is recomputed each round, so several partial reads share one 10 s
        // budget.
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())
                                        .count());
        pollfd watched = {out[0], POLLIN, 0};
        // poll returning 0 is a timeout and a negative value an error; both end the wait.
        if (left <= 0 || ::poll(&watched, 1, left) <= 0) {
            server.why = "no first line within 10 s (so far: '" + line + "')";
            ::close(out[0]);
            return false;
        }
        char chunk[256];
        ssize_t got = ::read(out[0], chunk, sizeof chunk);
        // 0 means every writer closed stdout, which happens when the server exits.
        if (got <= 0) {
            server.why = "the server ended before its first line (so far: '" + line + "')";
            ::close(out[0]);
            return false;
        }
        line.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    // Bytes after the first newline, if one read brought more, are dropped.
    server.firstLine = line.substr(0, line.find('\n'));
    std::smatch match;
    static const std::regex listening("^vantrel-server: listening on http://127\\.0\\.0\\.1:([0-9]+)/$");
    if (!std::regex_match(server.firstLine, match, listening)) {
        server.why = "unexpected first line '" + server.firstLine + "'";
        return false;
    }
    // match[1] holds only digits, so stoi succeeds; a line ending in :43127/ gives port 43127.
    server.port = std::stoi(match[1]);
    return true;
}

int stopServer(ServerProcess& server, int signal, int waitMs)
{
    if (server.pid <= 0)
        return -1;
    ::kill(server.pid, signal);
    int status = waitFor(server.pid, waitMs);
    if (status == -2) {
        ::kill(server.pid, SIGKILL);
        ::waitpid(server.pid, nullptr, 0);
        status = -1;
    }
    // The pid is cleared on every path past this point, so a second stop, or the destructor, does
    // nothing.
    server.pid = -1;
    return status;
}

int runServer(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    int outPipe[2], errPipe[2];
    pid_t pid = spawn(args, outPipe, errPipe);
    if (pid < 0)
        return -1;
    out.clear();
    err.clear();
    // Both streams are drained together, so the child cannot block on a full pipe while the other
    // one is being read.
    pollfd watched[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        // A 100 ms poll makes the loop recheck the deadline even when neither pipe has data.
        if (::poll(watched, 2, 100) <= 0)
            continue;
        for (int i = 0; i < 2; i++) {
            // POLLHUP is included so that end of file is read and the descriptor closed. A slot
            // already closed holds fd -1 and is skipped.
            if (watched[i].fd < 0 || !(watched[i].revents & (POLLIN | POLLHUP)))
                continue;
            char chunk[4096];
            ssize_t got = ::read(watched[i].fd, chunk, sizeof chunk);
            if (got <= 0) {
                ::close(watched[i].fd);
                watched[i].fd = -1;
                open--;
            } else {
                (i == 0 ? out : err).append(chunk, static_cast<std::size_t>(got));
            }
        }
    }
    // Pipes still open when the 10 s deadline passes are closed here.
    for (pollfd& p : watched)
        if (p.fd >= 0)
            ::close(p.fd);
    // Once the pipes are done, the child gets one more second to exit; otherwise it is killed and
    // -1 is returned.
    int status = waitFor(pid, 1000);
    if (status == -2) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return status;
}
