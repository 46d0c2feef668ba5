#pragma once
#include <boost/asio/ip/address.hpp>

#include <cstddef>

// The PROXY protocol header that HAProxy's send-proxy (version 1, a line
// of text) and send-proxy-v2 (binary) put before the client's own bytes,
// so that the server learns the client's address. Believed only from a
// trusted proxy's address (--trusted-proxy); from anyone else it is just
// a bad HTTP request.
//
//   bytes so far                              result
//   ----------------------------------------  --------------------------
//   could still become a header               ProxyMore (read on)
//   cannot begin a header (a plain request,   ProxyAbsent (the proxy's
//     a health check)                           own request: its address)
//   a whole header                            ProxyDone: `length` bytes;
//                                             `hasSource` with TCP over
//                                             IPv4 or IPv6 (not with
//                                             UNKNOWN, LOCAL or UNSPEC)
//   a header that breaks the format           ProxyBad (close)
enum ProxyResult { ProxyMore, ProxyAbsent, ProxyDone, ProxyBad };

struct ProxyHeader {
    std::size_t length = 0;
    int hasSource = 0;
    boost::asio::ip::address source;
};

// The most a header may take: a version 1 line is at most 107 bytes; a
// version 2 header is 16 bytes and its addresses and extensions, bounded
// here at 512.
const std::size_t kProxyHeaderMax = 16 + 512;

ProxyResult readProxyHeader(const unsigned char* bytes, std::size_t size, ProxyHeader& header);
