/*
 * Runs a haproxy process for a test. prepareProxy makes a private temporary folder and picks a
 * loopback port that was free a moment ago. startProxy then writes the configuration into that
 * folder, forks haproxy in the foreground on it and polls the port until it accepts. The
 * ProxyProcess holds the pid, port and folder these steps fill in, and its destructor undoes them.
 * So prepareProxy must run before startProxy, and the object must stay alive while the proxy is in
 * use.
 */
#include "proxy_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

// Binds to port 0 so the kernel picks a free port, then reads it back with getsockname and closes
// the socket. The port is only known to be free at that moment; 0 means bind or getsockname
// failed.
int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

// True only when a listener completes the TCP handshake; a refused connect gives false.
bool acceptingOnLoopback(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

bool prepareProxy(ProxyProcess& proxy, std::string& why)
{
    // An empty program path stops the setup before any folder is made.
    if (!*VANTREL_HAPROXY_PROGRAM) {
        why = "haproxy is not installed (Debian's haproxy; sh scripts/test.sh installs it)";
        return false;
    }
    // mkdtemp replaces the XXXXXX in place, so name must be a writable array rather than a
    // literal.
    char name[] = "/tmp/vantrel-proxy-XXXXXX";
    if (!::mkdtemp(name)) {
        why = "no folder for haproxy";
        return false;
    }
    proxy.folder = name;
    proxy.port = freeLoopbackPort();
    if (proxy.port == 0) {
        why = "no port for haproxy";
        return false;
    }
    return true;
}

bool startProxy(ProxyProcess& proxy, const std::string& configuration, std::string& why)
{
    const std::string path = proxy.folder + "/haproxy.cfg";
    std::ofstream(path) << configuration;
    proxy.pid = ::fork();
    if (proxy.pid == 0) {
        ::execl(VANTREL_HAPROXY_PROGRAM, VANTREL_HAPROXY_PROGRAM, "-db", "-f", path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Up to 100 tries 100 ms apart, about 10 s. Each round checks the port first, then whether the
    // child has already exited, so a haproxy that dies at once fails the wait early instead of
    // after the full time.
    for (int k = 0; k < 100; k++) {
        if (acceptingOnLoopback(proxy.port))
            return true;
        int status;
        if (::waitpid(proxy.pid, &status, WNOHANG) == proxy.pid) {
            // The child is already reaped here, so the destructor must not signal or wait on it
            // again.
            proxy.pid = -1;
            why = "haproxy ended at start (its messages are above)";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    why = "haproxy did not listen within 10 s";
    return false;
}

ProxyProcess::~ProxyProcess()
{
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    // Removes the folder together with whatever the test wrote into it.
    if (!folder.empty())
        std::system(("rm -rf '" + folder + "'").c_str());
}
