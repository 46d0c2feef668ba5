/*
 * Parses a PROXY protocol header at the start of a connection's bytes, in its text form or its
 * binary form, from however many bytes have arrived so far. readProxyHeader clears the header,
 * then checks the buffer against the binary signature and then against the text prefix. It
 * compares only the bytes present, so a short buffer that could still grow into either form gives
 * ProxyMore. A match passes the buffer to readVersion1 or readVersion2, which set `length` to the
 * bytes the header takes and set `source` only for TCP over IPv4 or IPv6.
 */
#include "server/proxy_protocol.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ip = boost::asio::ip;

namespace {

const unsigned char kV2Signature[12] = {0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D, 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};
const char kV1Start[] = "PROXY ";
// The longest version 1 line accepted, its CR LF included.
const std::size_t kV1Max = 107;

// 1 when the first `size` bytes agree with `prefix` (as far as both go).
int agrees(const unsigned char* bytes, std::size_t size, const unsigned char* prefix, std::size_t prefixSize)
{
    // Compares only the overlap, so a buffer shorter than the prefix agrees when what it has
    // matches: "PRO" agrees with "PROXY ", and the caller waits for more.
    return std::memcmp(bytes, prefix, std::min(size, prefixSize)) == 0;
}

// A port: 0 to 65535 in decimal, no leading zero.
int isPort(const std::string& text)
{
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0'))
        return 0;
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    // At most five digits, so stol cannot overflow; "65536" passes the digit checks and fails
    // here.
    return std::stol(text) <= 65535;
}

std::vector<std::string> splitSpaces(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        // Every single space splits, so "a  b" gives "a", "", "b"; the word-count and port checks
        // after the split then refuse such a line.
        std::size_t end = line.find(' ', start);
        words.push_back(line.substr(start, end - start));
        if (end == std::string::npos)
            return words;
        start = end + 1;
    }
}

// "PROXY TCP4 SRC DST SPORT DPORT\r\n", "PROXY TCP6 ...", "PROXY UNKNOWN ...\r\n".
ProxyResult readVersion1(const unsigned char* bytes, std::size_t size, ProxyHeader& header)
{
    const char* text = reinterpret_cast<const char*>(bytes);
    // Searches at most kV1Max bytes: with no LF there, a buffer already that long can never become
    // a valid line, while a shorter one may yet be completed.
    const char* end = static_cast<const char*>(std::memchr(text, '\n', std::min(size, kV1Max)));
    if (!end)
        return size >= kV1Max ? ProxyBad : ProxyMore;
    if (end == text || end[-1] != '\r')
        return ProxyBad;
    // The line without its CR LF; `length` counts through the LF: an LF at index 39 gives 40.
    std::string line(text, end - 1);
    header.length = static_cast<std::size_t>(end - text) + 1;
    std::vector<std::string> words = splitSpaces(line);
    // UNKNOWN is accepted whatever words follow it, and it carries no address.
    if (words.size() >= 2 && words[1] == "UNKNOWN") {
        header.hasSource = 0;
        return ProxyDone;
    }
    if (words.size() != 6 || (words[1] != "TCP4" && words[1] != "TCP6") || !isPort(words[4]) || !isPort(words[5]))
        return ProxyBad;
    boost::system::error_code error;
    ip::address source = ip::make_address(words[2], error);
    if (error)
        return ProxyBad;
    ip::address destination = ip::make_address(words[3], error);
    if (error)
        return ProxyBad;
    int v4 = words[1] == "TCP4";
    // Both addresses must be of the family the line names, and an IPv6 address that carries a
    // scope id is refused.
    if (source.is_v4() != v4 || destination.is_v4() != v4 ||
        (!v4 && (source.to_v6().scope_id() != 0 || destination.to_v6().scope_id() != 0)))
        return ProxyBad;
    header.hasSource = 1;
    header.source = source;
    return ProxyDone;
}

// 12 bytes of signature, version and command, family and transport, the
// length of what follows (big-endian), then the addresses and extensions.
ProxyResult readVersion2(const unsigned char* bytes, std::size_t size, ProxyHeader& header)
{
    if (size < 16)
        return ProxyMore;
    // Byte 12 holds the version in its high four bits and the command in its low four; byte 13
    // holds family and transport the same way.
    int version = bytes[12] >> 4, command = bytes[12] & 0x0F;
    int family = bytes[13] >> 4, transport = bytes[13] & 0x0F;
    // Big-endian: bytes 0x00 0x0C give 12, so the whole header takes 28 bytes.
    std::size_t length = (static_cast<std::size_t>(bytes[14]) << 8) | bytes[15];
    // Refused before waiting for the rest, so a large declared length never makes the caller
    // buffer it.
    if (version != 2 || command > 1 || family > 3 || transport > 2 || 16 + length > kProxyHeaderMax)
        return ProxyBad;
    if (size < 16 + length)
        return ProxyMore;
    // Set before the early return below, so a LOCAL or UNSPEC header is still skipped by its
    // length.
    header.length = 16 + length;
    header.hasSource = 0;
    // LOCAL: the proxy's own connection (a health check); UNSPEC or a
    // Unix socket: no address to believe.
    if (command == 0 || transport == 0 || family == 0 || family == 3)
        return ProxyDone;
    const unsigned char* addresses = bytes + 16;
    if (family == 1) {
        // IPv4: two 4-byte addresses and two 2-byte ports make 12 bytes; only the source, the
        // first 4, is read.
        if (length < 12)
            return ProxyBad;
        ip::address_v4::bytes_type source;
        std::memcpy(source.data(), addresses, 4);
        header.source = ip::address_v4(source);
    } else {
        // Family 2 here: two 16-byte addresses and two ports make 36 bytes.
        if (length < 36)
            return ProxyBad;
        ip::address_v6::bytes_type source;
        std::memcpy(source.data(), addresses, 16);
        header.source = ip::address_v6(source);
    }
    header.hasSource = 1;
    return ProxyDone;
}

} // namespace

ProxyResult readProxyHeader(const unsigned char* bytes, std::size_t size, ProxyHeader& header)
{
    header = ProxyHeader();
    if (size == 0)
        return ProxyMore;
    if (agrees(bytes, size, kV2Signature, sizeof kV2Signature)) {
        if (size < sizeof kV2Signature)
            return ProxyMore;
        return readVersion2(bytes, size, header);
    }
    // Six bytes: the size of kV1Start less its terminating NUL.
    if (agrees(bytes, size, reinterpret_cast<const unsigned char*>(kV1Start), sizeof kV1Start - 1)) {
        if (size < sizeof kV1Start - 1)
            return ProxyMore;
        return readVersion1(bytes, size, header);
    }
    // Neither form can start here, so these bytes are the connection's own data.
    return ProxyAbsent;
}
