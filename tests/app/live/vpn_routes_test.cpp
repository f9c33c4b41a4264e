/*
 * Follows the way from netstat text to the address of a VPN server. Text is parsed into routes,
 * and those routes show a full tunnel either by two /1 routes on a tunnel interface or by a first
 * default route on one. The server is then the public host route that leaves through the gateway
 * of the physical default. The smaller checks on interface names and public addresses come first,
 * and recorded tables run the whole path at the end.
 */
#include "app/live/vpn_routes.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

namespace tovrel {
namespace {

TEST(RoutesFromNetstat, TakesTheFirstFourFieldsOfEveryRouteLine) {
    // The column header has enough fields to pass for a route and must still be left out, whereas
    // "short line" falls out for having only two. The 0/1 line has leading blanks and a trailing
    // carriage return, neither of which may end up in a field. Anything after the interface, such
    // as the "!", is ignored.
    const std::string text =
        "Routing tables\n"
        "\n"
        "Internet:\n"
        "Destination        Gateway            Flags        Netif Expire\n"
        "default            192.168.1.1        UGScg          en0\n"
        "  0/1              10.8.0.1           UGSc         utun3   \r\n"
        "169.254            link#11            UCS            en0      !\n"
        "short line\n";
    const std::vector<Route> expected = {
        {"default", "192.168.1.1", "UGScg", "en0"},
        {"0/1", "10.8.0.1", "UGSc", "utun3"},
        {"169.254", "link#11", "UCS", "en0"},
    };
    EXPECT_EQ(routesFromNetstat(text), expected);
    EXPECT_TRUE(routesFromNetstat("").empty());
}

TEST(IsTunnelInterface, KnowsPrefixesAndClientWordsInAnyCase) {
    // MyVPN has to match through a word inside the name with its case ignored. That leniency does
    // not extend to the prefixes, as UTUN3x in the second list shows.
    for (const char* name : {"utun3", "ipsec0", "ppp0", "tun0", "wg-MullVad-se", "MyVPN",
                             "nordlynx", "Tailscale0", "proton0", "ztTunnel"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isTunnelInterface(name));
    }
    for (const char* name :
         {"en0", "eth0", "wlan0", "lo0", "bridge0", "", "UTUN3x"}) {  // prefixes are case-sensitive
        SCOPED_TRACE(name);
        EXPECT_FALSE(isTunnelInterface(name));
    }
}

TEST(IsPublicV4, RefusesReservedRangesAndAnythingThatIsNotFourDecimals) {
    const struct {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"203.0.113.7", true},     {"8.8.8.8", true},       {"100.63.255.255", true},
        {"100.128.0.1", true},     {"172.15.0.1", true},    {"172.32.0.1", true},
        {"223.255.255.255", true}, {"0.1.2.3", false},      {"10.0.0.1", false},
        {"127.0.0.1", false},      {"224.0.0.251", false},  {"255.255.255.255", false},
        {"100.64.0.1", false},     {"100.127.0.1", false},  {"169.254.1.1", false},
        {"172.16.0.1", false},     {"172.31.255.1", false}, {"192.168.1.1", false},
        {"1.2.3", false},          {"1.2.3.4.5", false},    {"1.2.3.256", false},
        {"1.2..4", false},         {"1.2.3.4/32", false},   {"a.b.c.d", false},
        {"-1.2.3.4", false},       {"1.2.3.0004", false},   {"", false},
        {"default", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isPublicV4(c.address), c.isPublic);
    }
}

TEST(VpnServerFromRoutes, FindsTheHostRouteThatStillLeavesThroughThePhysicalGateway) {
    // These four routes make up a complete full-tunnel table. Most cases below drop or alter one
    // of them, so a wrong result points at the condition that was changed.
    const Route split0{"0/1", "10.8.0.1", "UGSc", "utun3"};
    const Route split128{"128.0/1", "10.8.0.1", "UGSc", "utun3"};
    const Route physical{"default", "192.168.1.1", "UGScg", "en0"};
    const Route server{"203.0.113.7", "192.168.1.1", "UGHS", "en0"};
    struct Case {
        const char* name;
        std::vector<Route> routes;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"split routes on a tunnel", {split0, split128, physical, server}, "203.0.113.7"},
        {"long split destinations",
         {{"0.0.0.0/1", "10.8.0.1", "UGSc", "utun3"},
          {"128.0.0.0/1", "10.8.0.1", "UGSc", "utun3"},
          physical,
          server},
         "203.0.113.7"},
        {"no split routes, first default physical", {physical, server}, std::nullopt},
        {"one split route only", {split0, physical, server}, std::nullopt},
        {"split routes on a physical interface",
         {{"0/1", "192.168.1.1", "UGSc", "en0"},
          {"128.0/1", "192.168.1.1", "UGSc", "en0"},
          physical,
          server},
         std::nullopt},
        {"first default on a tunnel",
         {{"default", "10.8.0.1", "UGSc", "utun4"}, physical, server},
         "203.0.113.7"},
        {"a default bound to one link does not count as first",
         {{"default", "link#18", "UCSIg", "utun4"}, physical, server},
         std::nullopt},
        {"server route not public",
         {split0, split128, physical, {"192.168.1.1", "192.168.1.1", "UGHS", "en0"}},
         std::nullopt},
        {"host route without gateway flag",
         {split0, split128, physical, {"203.0.113.7", "192.168.1.1", "UHS", "en0"}},
         std::nullopt},
        {"host route on another interface",
         {split0, split128, physical, {"203.0.113.7", "10.0.0.1", "UGHS", "en1"}},
         std::nullopt},
        {"no physical default with a gateway",
         {split0, split128, {"default", "link#4", "UCS", "en0"}, server},
         std::nullopt},
        {"interface named in capitals",
         {{"0/1", "10.8.0.1", "UGSc", "MyVPN"},
          {"128.0/1", "10.8.0.1", "UGSc", "MyVPN"},
          physical,
          server},
         "203.0.113.7"},
        {"first public host route wins",
         {split0,
          split128,
          physical,
          {"10.1.1.1", "192.168.1.1", "UGHS", "en0"},
          server,
          {"198.51.100.9", "192.168.1.1", "UGHS", "en0"}},
         "203.0.113.7"},
        {"no routes", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vpnServerFromRoutes(c.routes), c.expected);
    }
}

TEST(VpnServerFromRoutes, RecordedMacTablesWithTunnelsButNoServerRoute) {
    const struct {
        const char* file;
        std::size_t routes;
    } cases[] = {
        // A tunnel first in the table, but the shortened table ends before any host route
        // through the physical gateway.
        {"tools/netstat-nr-sshuttle-wireguard-utun3.txt", 16},
        // One split route only and a default bound to the tunnel: no full tunnel by the rule.
        {"tools/netstat-nr-wireguard-0-1-link-gateway.txt", 2},
        // A TUN cascade that splits into /7 ... /1 pieces and a physical first default.
        {"tools/netstat-rn-clashx-tun-tailscale.txt", 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TOVREL_REQUIRE_TEST_DATA(path, c.file);
        const std::vector<Route> routes = routesFromNetstat(testing::recordedToolOutput(path));
        // An empty table also yields no server, so without this count a parser that read nothing
        // would pass the next check.
        EXPECT_EQ(routes.size(), c.routes);
        EXPECT_EQ(vpnServerFromRoutes(routes), std::nullopt);
    }
}

TEST(VpnServerFromRoutes, RecordedTableGainsTheServerOnceItsHostRouteIsThere) {
    TOVREL_REQUIRE_TEST_DATA(path, "tools/netstat-nr-sshuttle-wireguard-utun3.txt");
    std::vector<Route> routes = routesFromNetstat(testing::recordedToolOutput(path));
    ASSERT_FALSE(routes.empty());
    EXPECT_EQ(routes[0], (Route{"default", "link#18", "UCSg", "utun3"}));
    // The added route has the gateway flag and a public address; appending is enough, since the
    // host route need not come before the defaults.
    routes.push_back({"185.65.135.1", "172.20.10.1", "UGHS", "en0"});
    EXPECT_EQ(vpnServerFromRoutes(routes), "185.65.135.1");
}

}  // namespace
}  // namespace tovrel
