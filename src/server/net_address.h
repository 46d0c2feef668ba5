#pragma once
#include <boost/asio/ip/address.hpp>

#include <string>

// Client addresses as the limits count them (hubOpen's `address`):
//   IPv4                  as is ("203.0.113.7")
//   IPv4-mapped IPv6      as the IPv4 address it holds (a dual-stack
//                         listener sees IPv4 clients so)
//   any other IPv6        its /64 ("2001:db8:1:2::/64"): one home or one
//                         phone gets a whole /64 and can pick any address
//                         in it, so each address alone would be no limit
std::string addressKey(const boost::asio::ip::address& address);

// The address with an IPv4-mapped IPv6 one turned into its IPv4 address.
boost::asio::ip::address plainAddress(const boost::asio::ip::address& address);

// 1 when `text` is an IPv4 or IPv6 address in its usual notation.
int isIpAddress(const std::string& text);
