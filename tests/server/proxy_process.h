#pragma once
// Debian's HAProxy started by a test, in the foreground, on a
// configuration of the test's own in a folder of its own; stopped, and
// the folder removed, when it goes out of scope.
//
//   ProxyProcess proxy;
//   ASSERT_TRUE(prepareProxy(proxy, why)) << why;  // proxy.folder, proxy.port
//   ... write certificates into proxy.folder if need be ...
//   ASSERT_TRUE(startProxy(proxy, "defaults\n ... bind 127.0.0.1:" + std::to_string(proxy.port) ..., why)) << why;
#include <sys/types.h>

#include <string>

struct ProxyProcess {
    ProxyProcess() = default;
    ProxyProcess(const ProxyProcess&) = delete;
    ProxyProcess& operator=(const ProxyProcess&) = delete;
    ~ProxyProcess();

    pid_t pid = -1;
    int port = 0;       // a loopback port nobody listened on, for its bind
    std::string folder; // the test's folder
};

// A loopback port nobody listens on now; 0 when none could be had.
int freeLoopbackPort();
// Whether something accepts connections on 127.0.0.1:port.
bool acceptingOnLoopback(int port);

// Makes the folder and picks the port. False with why, also when HAProxy
// is not installed.
bool prepareProxy(ProxyProcess& proxy, std::string& why);
// Writes `configuration` into the folder and starts HAProxy on it; true
// once it accepts connections on proxy.port (10 s at most).
bool startProxy(ProxyProcess& proxy, const std::string& configuration, std::string& why);
