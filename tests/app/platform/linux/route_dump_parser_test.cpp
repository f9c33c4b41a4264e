/*
 * Builds netlink route dumps byte by byte and checks what RouteDumpParser makes of them. The
 * helpers nest: attributes go into a route, a route into a message, and messages are joined into
 * one datagram that usually ends with done(). A test feeds the datagram to a parser created for
 * the same sequence number, then looks at its finished state, its error and the routes taken from
 * it. The last test needs no bytes: it hands ready routes to netstatRoutes and compares the text
 * fields.
 */
#include "app/platform/linux/route_dump_parser.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/platform/linux/kernel_routes.h"

namespace tovrel {
namespace {

constexpr uint32_t kSequence = 7;

using Bytes = std::vector<uint8_t>;

// Netlink aligns messages and attributes to 4 bytes. Callers store the length field before
// padding, so it never counts these zeros.
void pad(Bytes& bytes) {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
}

// Two 16-bit fields in host byte order, length and type, come before the value. The length
// includes them: a 3-byte value has length 7 and takes 8 bytes after padding.
Bytes attribute(uint16_t type, const Bytes& value) {
    Bytes out(4 + value.size());
    const auto length = static_cast<uint16_t>(out.size());
    std::memcpy(out.data(), &length, 2);
    std::memcpy(out.data() + 2, &type, 2);
    std::copy(value.begin(), value.end(), out.begin() + 4);
    pad(out);
    return out;
}

Bytes u32(uint32_t value) {
    Bytes out(4);
    std::memcpy(out.data(), &value, 4);
    return out;
}

// The length covers the 16-byte header and the unpadded payload, so a 2-byte payload gives 18
// while the message takes 20 bytes. Passing another sequence makes it look like part of a
// different dump.
Bytes message(uint16_t type, const Bytes& payload, uint32_t sequence = kSequence) {
    nlmsghdr header{};
    header.nlmsg_len = static_cast<uint32_t>(sizeof header + payload.size());
    header.nlmsg_type = type;
    header.nlmsg_seq = sequence;
    Bytes out(sizeof header + payload.size());
    std::memcpy(out.data(), &header, sizeof header);
    std::copy(payload.begin(), payload.end(), out.begin() + sizeof header);
    pad(out);
    return out;
}

// The prefix is not checked, so tests can build impossible routes. Without an RTA_DST attribute
// the route has no explicit destination, which is how a default route is written.
Bytes route(uint8_t prefix, std::vector<Bytes> attributes, uint8_t type = RTN_UNICAST,
            uint8_t table = RT_TABLE_MAIN) {
    rtmsg head{};
    head.rtm_family = AF_INET;
    head.rtm_dst_len = prefix;
    head.rtm_table = table;
    head.rtm_type = type;
    Bytes out(sizeof head);
    std::memcpy(out.data(), &head, sizeof head);
    // The attributes are padded already and the route header is 12 bytes long, so plain appending
    // keeps each of them aligned.
    for (const Bytes& a : attributes) out.insert(out.end(), a.begin(), a.end());
    return message(RTM_NEWROUTE, out);
}

Bytes done() { return message(NLMSG_DONE, u32(0)); }

Bytes join(std::vector<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// For tests that look at the routes alone; the finished state and the error are dropped with the
// parser.
std::vector<KernelRoute> parse(const Bytes& datagram) {
    RouteDumpParser parser(kSequence);
    parser.feed(datagram);
    return parser.takeRoutes();
}

const Bytes kGateway = {192, 0, 2, 254};
const Bytes kServer = {203, 0, 113, 7};

TEST(RouteDumpParser, ReadsUnicastRoutesOfEveryTable) {
    // Of the four routes and the foreign message, three routes should remain: the RTN_LOCAL one is
    // not unicast, and the last one carries another sequence number. Table 51820 does not fit the
    // header's 8-bit field, so RTA_TABLE holds it and the header says RT_TABLE_COMPAT.
    const Bytes datagram = join({
        route(0, {attribute(RTA_GATEWAY, kGateway), attribute(RTA_OIF, u32(2))}),
        route(32, {attribute(RTA_DST, kServer), attribute(RTA_GATEWAY, kGateway),
                   attribute(RTA_OIF, u32(2))}),
        route(1,
              {attribute(RTA_DST, {128, 0, 0, 0}), attribute(RTA_OIF, u32(5)),
               attribute(RTA_TABLE, u32(51820))},
              RTN_UNICAST, RT_TABLE_COMPAT),
        route(32, {attribute(RTA_DST, {127, 0, 0, 1}), attribute(RTA_OIF, u32(1))}, RTN_LOCAL),
        message(RTM_NEWROUTE, Bytes(8, 0), kSequence + 1),  // another dump's message
        done(),
    });
    RouteDumpParser parser(kSequence);
    parser.feed(datagram);
    EXPECT_TRUE(parser.finished());
    EXPECT_EQ(parser.error(), std::nullopt);
    const std::vector<KernelRoute> expected = {
        {RT_TABLE_MAIN, 0, {0, 0, 0, 0}, std::array<uint8_t, 4>{192, 0, 2, 254}, 2},
        {RT_TABLE_MAIN, 32, {203, 0, 113, 7}, std::array<uint8_t, 4>{192, 0, 2, 254}, 2},
        {51820, 1, {128, 0, 0, 0}, std::nullopt, 5},
    };
    EXPECT_EQ(parser.takeRoutes(), expected);
}

TEST(RouteDumpParser, TakesTheFirstNextHopOfAMultipathRoute) {
    // A multipath value holds next-hop records, each with its own nested attributes. Here the
    // 8-byte record and an 8-byte gateway attribute give rtnh_len 16, and the interface comes from
    // the record instead of an RTA_OIF attribute.
    Bytes hop(sizeof(rtnexthop));
    const Bytes gateway = attribute(RTA_GATEWAY, kGateway);
    rtnexthop head{};
    head.rtnh_len = static_cast<unsigned short>(sizeof head + gateway.size());
    head.rtnh_ifindex = 3;
    std::memcpy(hop.data(), &head, sizeof head);
    hop.insert(hop.end(), gateway.begin(), gateway.end());
    const auto routes = parse(join({route(0, {attribute(RTA_MULTIPATH, hop)}), done()}));
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].interfaceIndex, 3u);
    EXPECT_EQ(routes[0].gateway, (std::array<uint8_t, 4>{192, 0, 2, 254}));
}

TEST(RouteDumpParser, SkipsBrokenMessagesAndStopsAtLengthsItCannotTrust) {
    Bytes overlongAttribute = attribute(RTA_DST, kServer);
    // Changes the low byte of the length on a little-endian machine, so the attribute claims 200
    // bytes where it has 8.
    overlongAttribute[0] = 200;
    Bytes hugeMessage = route(0, {});
    // The two low bytes now claim 65,535 bytes, far more than the datagram holds.
    hugeMessage[0] = 0xff;
    hugeMessage[1] = 0xff;
    Bytes tinyMessage = route(0, {});
    tinyMessage[0] = 4;  // shorter than its own header: must not loop
    tinyMessage[1] = 0;
    const Bytes good = route(0, {attribute(RTA_OIF, u32(2))});
    // A good route after the bad part shows how far the parser got. A bad attribute or payload
    // costs one message, as the next one can still be found. A bad message length hides where the
    // next one starts, so the rest is dropped, done() included, and finished stays false.
    const struct {
        const char* name;
        Bytes datagram;
        std::size_t routes;
        bool finished;
    } cases[] = {
        {"an attribute longer than its message",
         join({route(32, {overlongAttribute}), good, done()}), 1, true},
        {"a destination of the wrong size",
         join({route(32, {attribute(RTA_DST, {1, 2, 3})}), good, done()}), 1, true},
        {"a message shorter than its route header",
         join({message(RTM_NEWROUTE, {1, 2}), good, done()}), 1, true},
        {"a message longer than the datagram", join({good, hugeMessage, good, done()}), 1, false},
        {"a message shorter than a header", join({good, tinyMessage, good, done()}), 1, false},
        {"a datagram cut inside a header", Bytes{1, 2, 3}, 0, false},
        {"a prefix beyond 32 bits", join({route(33, {}), done()}), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteDumpParser parser(kSequence);
        parser.feed(c.datagram);
        EXPECT_EQ(parser.finished(), c.finished);
        EXPECT_EQ(parser.takeRoutes().size(), c.routes);
    }
}

TEST(RouteDumpParser, ReportsTheKernelsErrorAndEndsTheDump) {
    // The kernel sends errors as negative errno values, with 0 as an acknowledgement. 0x80000000
    // is the lowest 32-bit integer, whose negation overflows, so it has to become EPROTO like the
    // other statuses that make no sense.
    const struct {
        const char* name;
        Bytes payload;
        std::optional<int> error;
    } cases[] = {
        {"a negated errno", u32(static_cast<uint32_t>(-EPERM)), EPERM},
        {"an acknowledgement", u32(0), std::nullopt},
        {"a status that cannot be negated", u32(0x80000000U), EPROTO},
        {"a positive status", u32(5), EPROTO},
        {"no status at all", Bytes{1, 2}, EPROTO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteDumpParser parser(kSequence);
        parser.feed(message(NLMSG_ERROR, c.payload));
        EXPECT_TRUE(parser.finished());
        EXPECT_EQ(parser.error(), c.error);
        parser.feed(join({route(0, {}), done()}));  // after the end: ignored
        EXPECT_TRUE(parser.takeRoutes().empty());
    }
}

TEST(NetstatRoutes, WritesRoutesInNetstatsTermsWithTheMainTableFirst) {
    // The route of table 51820 comes first here and last in the expected list, while the main
    // table's routes keep their order. Interface index 0 belongs to no real link, so the result
    // does not depend on the machine.
    const std::vector<KernelRoute> kernel = {
        {51820, 1, {0, 0, 0, 0}, std::nullopt, 0},
        {RT_TABLE_MAIN, 0, {0, 0, 0, 0}, std::array<uint8_t, 4>{192, 0, 2, 254}, 0},
        {RT_TABLE_MAIN, 32, {203, 0, 113, 7}, std::array<uint8_t, 4>{192, 0, 2, 254}, 0},
        {RT_TABLE_MAIN, 24, {192, 0, 2, 0}, std::nullopt, 0},
    };
    // Prefix 0 in the main table becomes "default", 32 drops the suffix and adds H, and other
    // prefixes keep theirs. G appears where there is a gateway; without one the gateway column
    // reads "link#" and the interface index.
    const std::vector<Route> expected = {
        {"default", "192.0.2.254", "UG", ""},
        {"203.0.113.7", "192.0.2.254", "UGH", ""},
        {"192.0.2.0/24", "link#0", "U", ""},
        {"0.0.0.0/1", "link#0", "U", ""},
    };
    EXPECT_EQ(netstatRoutes(kernel), expected);
}

}  // namespace
}  // namespace tovrel
