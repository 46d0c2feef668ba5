/*
 * Turns a client's IP address into the key that the per-address limits count, so that an IPv4
 * client looks the same on either kind of listener and a whole IPv6 /64 counts as one client.
 */
#include "server/net_address.h"

namespace ip = boost::asio::ip;

ip::address plainAddress(const ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return ip::make_address_v4(ip::v4_mapped, address.to_v6());
    return address;
}

std::string addressKey(const ip::address& address)
{
    ip::address plain = plainAddress(address);
    if (plain.is_v4())
        return plain.to_string();
    ip::address_v6::bytes_type bytes = plain.to_v6().to_bytes();
    // Bytes 8 to 15 are the interface half of an IPv6 address; zeroing them leaves the /64 prefix,
    // so any two addresses in one /64 give the same key.
    for (std::size_t i = 8; i < bytes.size(); i++)
        bytes[i] = 0;
    return ip::address_v6(bytes).to_string() + "/64";
}

int isIpAddress(const std::string& text)
{
    boost::system::error_code error;
    ip::make_address(text, error);
    return !error;
}
