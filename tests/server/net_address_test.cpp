// The key an address is counted under for the per-address limits.
#include "server/net_address.h"

#include <gtest/gtest.h>

TEST(NetAddress, KeyIsTheIpv4AddressOrTheIpv6Slash64)
{
    struct Case {
        const char* address;
        const char* key;
    } cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"::ffff:203.0.113.7", "203.0.113.7"}, // IPv4 through a dual-stack listener
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::9", "2001:db8:1:2::/64"}, // the same /64: one home
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addressKey(boost::asio::ip::make_address(c.address)), c.key) << c.address;
}
