// The PROXY protocol header of a trusted proxy, version 1 (text) and 2
// (binary), byte for byte.
#include "server/proxy_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The explicit length of 12 is needed because the signature contains a NUL byte, where a C-string
// constructor would stop.
const std::string kSignature("\r\n\r\n\0\r\nQUIT\n", 12);

// A version 2 header: version/command, family/transport, then `body`.
std::string v2(unsigned char command, unsigned char family, const std::string& body)
{
    std::string header = kSignature;
    header += static_cast<char>(command);
    header += static_cast<char>(family);
    // The body length takes two bytes, high byte first. For a 12-byte body this writes 0 then 12,
    // and the whole header is 16 + 12 = 28 bytes, the length the TCP4 case expects.
    header += static_cast<char>(body.size() >> 8);
    header += static_cast<char>(body.size() & 0xFF);
    return header + body;
}

// Builds a string from byte values, so address blocks and extension bytes can be written as
// numbers.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

const std::string kTcp4Addresses = bytes({203, 0, 113, 7, 192, 0, 2, 1, 0xC8, 0x22, 0x1F, 0x90});
// A 36-byte block, so the TCP6 header is 16 + 36 = 52 bytes long.
const std::string kTcp6Addresses = bytes({0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 9,  //
                                          0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, //
                                          0, 1, 0, 2});

// One row of the table. Length and source are compared only when both the expected and the actual
// result are ProxyDone.
struct Case {
    const char* name;
    std::string input;
    ProxyResult result;
    std::size_t length; // for ProxyDone
    const char* source; // for ProxyDone: "" when none
};

} // namespace

TEST(ProxyProtocol, ReadsVersion1AndVersion2Headers)
{
    // Its size is the expected header length, so the request that follows must be left unread by
    // the parser.
    const std::string tcp4Line = "PROXY TCP4 203.0.113.7 192.0.2.1 51234 8080\r\n";
    // Expected lengths follow from the bytes. The v1 TCP6 line is 40 characters with its CRLF, and
    // "PROXY UNKNOWN\r\n" is 15. The extensions case adds 5 bytes to 28 for 33, and LOCAL and
    // UNSPEC have an empty body, so only the 16 fixed bytes.
    const Case cases[] = {
        {"v1 TCP4, a request after it", tcp4Line + "GET / HTTP/1.1\r\n", ProxyDone, tcp4Line.size(), "203.0.113.7"},
        {"v1 TCP6", "PROXY TCP6 2001:db8::1 2001:db8::2 1 2\r\n", ProxyDone, 40, "2001:db8::1"},
        {"v1 UNKNOWN", "PROXY UNKNOWN\r\n", ProxyDone, 15, ""},
        {"v1 UNKNOWN with addresses", "PROXY UNKNOWN ::1 ::1 1 2\r\n", ProxyDone, 27, ""},
        {"v1 cut short", "PROXY TCP4 203.0.113.7 192.0.2.1 51234", ProxyMore, 0, ""},
        {"v1 first letters", "PRO", ProxyMore, 0, ""},
        {"v1 IPv6 address under TCP4", "PROXY TCP4 2001:db8::1 192.0.2.1 1 2\r\n", ProxyBad, 0, ""},
        {"v1 port out of range", "PROXY TCP4 203.0.113.7 192.0.2.1 1 70000\r\n", ProxyBad, 0, ""},
        {"v1 no CR", "PROXY TCP4 203.0.113.7 192.0.2.1 51234 80800\n", ProxyBad, 0, ""},
        {"v1 two spaces", "PROXY TCP4  203.0.113.7 192.0.2.1 1 2\r\n", ProxyBad, 0, ""},
        {"v1 not an address", "PROXY TCP4 203.0.113 192.0.2.1 1 2\r\n", ProxyBad, 0, ""},
        {"v1 line over 107 bytes", "PROXY " + std::string(110, 'x'), ProxyBad, 0, ""},
        {"plain request", "GET / HTTP/1.1\r\n", ProxyAbsent, 0, ""},
        {"POST", "POST / HTTP/1.1\r\n", ProxyAbsent, 0, ""},
        {"v2 PROXY TCP4", v2(0x21, 0x11, kTcp4Addresses), ProxyDone, 28, "203.0.113.7"},
        {"v2 PROXY TCP6", v2(0x21, 0x21, kTcp6Addresses), ProxyDone, 52, "2001:db8:1:2::9"},
        {"v2 with extensions", v2(0x21, 0x11, kTcp4Addresses + bytes({4, 0, 2, 'h', 'i'})), ProxyDone, 33,
         "203.0.113.7"},
        {"v2 LOCAL (health check)", v2(0x20, 0x00, ""), ProxyDone, 16, ""},
        {"v2 UNSPEC", v2(0x21, 0x00, ""), ProxyDone, 16, ""},
        {"v2 signature cut short", kSignature.substr(0, 5), ProxyMore, 0, ""},
        {"v2 addresses cut short", v2(0x21, 0x11, kTcp4Addresses).substr(0, 20), ProxyMore, 0, ""},
        {"v2 version 1 in a v2 header", v2(0x11, 0x11, kTcp4Addresses), ProxyBad, 0, ""},
        {"v2 unknown command", v2(0x22, 0x11, kTcp4Addresses), ProxyBad, 0, ""},
        {"v2 TCP4 too short", v2(0x21, 0x11, kTcp4Addresses.substr(0, 8)), ProxyBad, 0, ""},
        {"v2 longer than allowed", v2(0x21, 0x11, std::string(600, 'x')), ProxyBad, 0, ""},
    };
    for (const Case& c : cases) {
        ProxyHeader header;
        // The parser takes raw bytes, so the string's data is viewed as unsigned char. A fresh
        // header is used for each case, so no field carries over from the previous one.
        ProxyResult result =
            readProxyHeader(reinterpret_cast<const unsigned char*>(c.input.data()), c.input.size(), header);
        EXPECT_EQ(result, c.result) << c.name;
        // A wrong result is already reported; comparing the fields as well would only add noise.
        if (result != ProxyDone || c.result != ProxyDone)
            continue;
        EXPECT_EQ(header.length, c.length) << c.name;
        // An empty expected source means the parser must report no source address, as for UNKNOWN,
        // LOCAL and UNSPEC.
        EXPECT_EQ(header.hasSource, *c.source != '\0') << c.name;
        if (header.hasSource && *c.source) {
            EXPECT_EQ(header.source.to_string(), c.source) << c.name;
        }
    }
}
