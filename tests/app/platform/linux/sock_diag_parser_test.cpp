/*
 * Builds the kernel's socket-diagnosis replies as raw bytes and checks how SockDiagParser reads
 * them. A Socket description becomes a diagPayload with its attributes, then a netlink message,
 * and concat joins messages into datagrams. A parser is fed one or more datagrams, keeps its state
 * between them, and is then asked for its finished state, its error, the number of skipped
 * messages and the sockets. The tests go from valid dumps through kernel errors and malformed
 * lengths to cut and altered input.
 */
#include "app/platform/linux/sock_diag_parser.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tovrel {
namespace {

using Bytes = std::vector<uint8_t>;
// Both the parser and the messages use this number by default; a message with another one belongs
// to a different request.
constexpr uint32_t kSeq = 7;

void append(Bytes& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Rounds up to the next multiple of 4 and fills with zeros: 10 becomes 13, and clearing the two
// low bits gives 12. A size that is a multiple already stays as it is.
void pad4(Bytes& out) { out.resize((out.size() + 3U) & ~size_t{3}); }

Bytes message(uint16_t type, const Bytes& payload, uint32_t seq = kSeq) {
    nlmsghdr header{};
    // Counts the header and the payload but not the padding added at the end.
    header.nlmsg_len = static_cast<uint32_t>(sizeof header + payload.size());
    header.nlmsg_type = type;
    header.nlmsg_flags = NLM_F_MULTI;
    header.nlmsg_seq = seq;
    Bytes out;
    append(out, &header, sizeof header);
    out.insert(out.end(), payload.begin(), payload.end());
    pad4(out);
    return out;
}

Bytes attribute(uint16_t type, const Bytes& value) {
    // Includes the 4 header bytes but not the padding, so a 6-byte value has length 10 and takes
    // 12 bytes. A reader has to round the length up to find the next attribute.
    const auto length = static_cast<uint16_t>(4 + value.size());
    Bytes out;
    append(out, &length, sizeof length);
    append(out, &type, sizeof type);
    out.insert(out.end(), value.begin(), value.end());
    pad4(out);
    return out;
}

// A smaller size cuts the structure off, as an older kernel with fewer fields would; the default
// keeps all of it.
Bytes tcpInfo(uint64_t acked, uint64_t received, size_t size = sizeof(tcp_info)) {
    tcp_info info{};
    info.tcpi_bytes_acked = acked;
    info.tcpi_bytes_received = received;
    Bytes out;
    append(out, &info, sizeof info);
    out.resize(size);
    return out;
}

// The defaults describe a valid IPv4 connection, and tests override just what they need. With
// AF_INET6 both addresses have to be replaced too, because inet_pton parses them by family.
struct Socket {
    uint8_t family = AF_INET;
    const char* local = "192.0.2.10";
    uint16_t localPort = 40000;
    const char* remote = "198.51.100.7";
    uint16_t remotePort = 443;
    uint32_t inode = 1234;
};

Bytes diagPayload(const Socket& socket, const Bytes& attributes) {
    inet_diag_msg body{};
    body.idiag_family = socket.family;
    body.idiag_state = 1;
    // Ports and addresses are in network byte order in this record, unlike the netlink lengths and
    // types, which use the host's.
    body.id.idiag_sport = htons(socket.localPort);
    body.id.idiag_dport = htons(socket.remotePort);
    // An IPv4 address fills the first 4 of the 16 bytes; the rest stay zero from the
    // initialisation.
    inet_pton(socket.family, socket.local, body.id.idiag_src);
    inet_pton(socket.family, socket.remote, body.id.idiag_dst);
    body.idiag_uid = 1000;
    body.idiag_inode = socket.inode;
    Bytes out;
    append(out, &body, sizeof body);
    pad4(out);
    out.insert(out.end(), attributes.begin(), attributes.end());
    return out;
}

Bytes socketMessage(const Socket& socket, uint64_t acked, uint64_t received) {
    const Bytes attributes = attribute(INET_DIAG_INFO, tcpInfo(acked, received));
    return message(SOCK_DIAG_BY_FAMILY, diagPayload(socket, attributes));
}

// The final message carries a status as well, so a dump can end with a failure: 0 means success
// and a negative errno an error.
Bytes done(int status = 0) {
    Bytes payload;
    append(payload, &status, sizeof status);
    return message(NLMSG_DONE, payload);
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(SockDiagParser, ReadsSocketsOfBothFamiliesAcrossDatagrams) {
    Socket v6{.family = AF_INET6,
              .local = "2001:db8::1",
              .localPort = 50000,
              .remote = "2001:db8:0:1::2",
              .remotePort = 8443,
              .inode = 99};
    // An IPv4 peer seen through an IPv6 socket. The ports are not given, so they are the defaults
    // 40000 and 443.
    Socket mapped{.family = AF_INET6,
                  .local = "::ffff:192.0.2.10",
                  .remote = "::ffff:203.0.113.5",
                  .inode = 100};
    SockDiagParser parser(kSeq);
    // This datagram has no final message, so the parser must stay unfinished and hold these two
    // sockets until the next feed.
    parser.feed(concat({socketMessage(Socket{}, 5001, 70000), socketMessage(v6, 1, 0)}));
    EXPECT_FALSE(parser.finished());
    parser.feed(concat({socketMessage(mapped, 10, 20), done()}));
    EXPECT_TRUE(parser.finished());
    EXPECT_FALSE(parser.error());
    EXPECT_EQ(parser.skipped(), 0U);

    // The mapped socket keeps its IPv6 flag although its addresses are written as plain IPv4.
    const TcpSocketList expected = {
        {1234, 1000, false, "192.0.2.10", 40000, "198.51.100.7", 443, 5001, 70000},
        {99, 1000, true, "2001:db8::1", 50000, "2001:db8:0:1::2", 8443, 1, 0},
        {100, 1000, true, "192.0.2.10", 40000, "203.0.113.5", 443, 10, 20},
    };
    EXPECT_EQ(parser.takeSockets(), expected);
}

TEST(SockDiagParser, WritesAddressesAsText) {
    struct Case {
        uint8_t family;
        const char* address;
        const char* text;
    };
    const std::vector<Case> cases = {
        {AF_INET, "0.0.0.0", "0.0.0.0"},
        {AF_INET, "10.0.255.1", "10.0.255.1"},
        {AF_INET, "100.64.9.99", "100.64.9.99"},
        {AF_INET6, "::ffff:0.10.200.255", "0.10.200.255"},
        {AF_INET6, "::ffff:0:1.2.3.4", "::ffff:0:102:304"},  // not mapped: one word differs
        {AF_INET6, "fe80::1:2", "fe80::1:2"},
        {AF_INET6, "::", "::"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        SockDiagParser parser(kSeq);
        // The same address goes in at both ends, so one message checks both conversions.
        parser.feed(socketMessage(
            Socket{.family = c.family, .local = c.address, .remote = c.address}, 1, 1));
        const auto sockets = parser.takeSockets();
        ASSERT_EQ(sockets.size(), 1U);
        EXPECT_EQ(sockets[0].remoteAddress, c.text);
        EXPECT_EQ(sockets[0].localAddress, c.text);
    }
}

TEST(SockDiagParser, ClampsCountersBeyondSignedRange) {
    SockDiagParser parser(kSeq);
    // The kernel's counters are unsigned 64-bit and the result is signed. A plain conversion of
    // the highest value would give -1, so it has to stop at the signed maximum.
    parser.feed(socketMessage(Socket{}, std::numeric_limits<uint64_t>::max(), 3));
    const auto sockets = parser.takeSockets();
    ASSERT_EQ(sockets.size(), 1U);
    EXPECT_EQ(sockets[0].bytesSent, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(sockets[0].bytesReceived, 3);
}

TEST(SockDiagParser, ReportsTheKernelsError) {
    struct Case {
        const char* name;
        Bytes datagram;
        int error;
    };
    const auto statusBytes = [](int status) {
        Bytes out;
        append(out, &status, sizeof status);
        return out;
    };
    // The lowest int has no positive counterpart, so negating it would overflow; the parser has to
    // report EBADMSG instead.
    constexpr int kLowest = std::numeric_limits<int>::min();
    const std::vector<Case> cases = {
        {"error message", message(NLMSG_ERROR, statusBytes(-EPERM)), EPERM},
        {"error message without its code", message(NLMSG_ERROR, {}), EBADMSG},
        {"error message with a positive code", message(NLMSG_ERROR, statusBytes(EPERM)), EBADMSG},
        {"error message with the lowest code", message(NLMSG_ERROR, statusBytes(kLowest)), EBADMSG},
        {"done with a failure status", done(-EINTR), EINTR},
        {"done with the lowest status", done(kLowest), EBADMSG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SockDiagParser parser(kSeq);
        // The socket after the failing message is valid, so an empty result shows that the parser
        // stopped reading there.
        parser.feed(concat({c.datagram, socketMessage(Socket{}, 1, 1)}));
        EXPECT_TRUE(parser.finished());
        EXPECT_EQ(parser.error(), c.error);
        EXPECT_TRUE(parser.takeSockets().empty());
    }
}

// Each bad message is followed by a good one: whether the good one survives shows whether
// the parser kept its place in the datagram.
TEST(SockDiagParser, SkipsMalformedMessages) {
    // Inode 2 sets the good socket apart from the bad ones, which keep the default 1234, so the
    // last check can tell which one survived.
    const Bytes good = socketMessage(Socket{.inode = 2}, 1, 1);
    const Bytes diag = diagPayload(Socket{}, attribute(INET_DIAG_INFO, tcpInfo(1, 1)));

    Bytes shortLength = socketMessage(Socket{}, 1, 1);
    // Below the 16 bytes of a netlink header. The start of the next message can't be worked out
    // from it, so the good message behind it is lost as well.
    const uint32_t tooShort = 8;
    std::memcpy(shortLength.data(), &tooShort, sizeof tooShort);

    Bytes attributeTooShort = diagPayload(Socket{}, {});
    // The pair is an attribute header, length first and then type. A length of 2 does not even
    // cover these 4 bytes, and a parser that advanced by it would read from the middle of the
    // header.
    const uint16_t badLength[2] = {2, INET_DIAG_INFO};
    append(attributeTooShort, badLength, sizeof badLength);

    Bytes attributeOverruns = diagPayload(Socket{}, {});
    // Claims 400 bytes where just the 4 header bytes exist.
    const uint16_t longLength[2] = {400, INET_DIAG_INFO};
    append(attributeOverruns, longLength, sizeof longLength);

    Bytes otherFamily = diagPayload(Socket{}, attribute(INET_DIAG_INFO, tcpInfo(1, 1)));
    // The family is the first byte of the socket record, so this changes nothing else.
    otherFamily[0] = AF_UNIX;

    struct Case {
        const char* name;
        Bytes datagram;
        size_t socketsLeft;
    };
    // Each case holds one bad message and expects one skip. The second case puts the good message
    // first: the copy behind it has lost 8 bytes while its header still gives the full length. The
    // tcp_info case ends right before the received counter, so the acknowledged counter alone must
    // not be enough.
    const std::vector<Case> cases = {
        {"length below the header ends the datagram", concat({shortLength, good}), 0},
        {"length beyond the datagram ends it", concat({good, Bytes(good.begin(), good.end() - 8)}),
         1},
        {"payload too short for the socket record",
         concat({message(SOCK_DIAG_BY_FAMILY, Bytes(diag.begin(), diag.begin() + 20)), good}), 1},
        {"attribute length below its header",
         concat({message(SOCK_DIAG_BY_FAMILY, attributeTooShort), good}), 1},
        {"attribute length beyond the message",
         concat({message(SOCK_DIAG_BY_FAMILY, attributeOverruns), good}), 1},
        {"tcp_info too short to hold the counters",
         concat({message(SOCK_DIAG_BY_FAMILY,
                         diagPayload(
                             Socket{},
                             attribute(INET_DIAG_INFO,
                                       tcpInfo(1, 1, offsetof(tcp_info, tcpi_bytes_received))))),
                 good}),
         1},
        {"no tcp_info at all",
         concat({message(SOCK_DIAG_BY_FAMILY, diagPayload(Socket{}, {})), good}), 1},
        {"family other than IPv4 and IPv6",
         concat({message(SOCK_DIAG_BY_FAMILY, otherFamily), good}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SockDiagParser parser(kSeq);
        parser.feed(c.datagram);
        EXPECT_EQ(parser.skipped(), 1U);
        const auto sockets = parser.takeSockets();
        ASSERT_EQ(sockets.size(), c.socketsLeft);
        if (!sockets.empty()) {
            EXPECT_EQ(sockets.back().inode, 2U);
        }
    }
}

TEST(SockDiagParser, IgnoresOtherSequencesAndAttributes) {
    // The congestion attribute comes first and its length of 10 is not a multiple of 4, so the
    // counters are found only if the parser steps over the padding.
    const Bytes attributes = concat({attribute(INET_DIAG_CONG, {'c', 'u', 'b', 'i', 'c', 0}),
                                     attribute(INET_DIAG_INFO, tcpInfo(4, 5))});
    SockDiagParser parser(kSeq);
    parser.feed(
        concat({socketMessage(Socket{.inode = 1}, 1, 1),
                message(SOCK_DIAG_BY_FAMILY, diagPayload(Socket{.inode = 2}, {}), kSeq + 1),
                message(NLMSG_DONE, {}, kSeq + 1),
                message(SOCK_DIAG_BY_FAMILY, diagPayload(Socket{.inode = 3}, attributes))}));
    // The final message in this datagram has the wrong sequence number and must not end the dump.
    EXPECT_FALSE(parser.finished());
    // The socket with the foreign sequence has no tcp_info and would count as skipped if it were
    // examined, so 0 shows that the sequence is checked first.
    EXPECT_EQ(parser.skipped(), 0U);
    const auto sockets = parser.takeSockets();
    ASSERT_EQ(sockets.size(), 2U);
    EXPECT_EQ(sockets[1].inode, 3U);
    EXPECT_EQ(sockets[1].bytesSent, 4);
}

// What comes out of damaged input is left open, since some changes still give a valid message. The
// test asks that feed returns and that two sockets in the input never become more than two.
TEST(SockDiagParser, SurvivesEveryTruncationAndCorruption) {
    const Bytes whole = concat(
        {socketMessage(Socket{}, 1, 2),
         socketMessage(Socket{.family = AF_INET6, .local = "::1", .remote = "::1"}, 3, 4), done()});
    // Runs from the empty datagram up to and including the whole one, so the cut falls once at
    // each byte position.
    for (size_t length = 0; length <= whole.size(); ++length) {
        SockDiagParser parser(kSeq);
        parser.feed(std::span<const uint8_t>(whole.data(), length));
        EXPECT_LE(parser.takeSockets().size(), 2U);
    }
    // One byte at a time set to extreme values, across the whole datagram.
    for (size_t at = 0; at < whole.size(); ++at) {
        for (uint8_t value : {uint8_t{0}, uint8_t{0x7f}, uint8_t{0xff}}) {
            // A fresh copy each time, so exactly one position differs from the valid dump.
            Bytes corrupt = whole;
            corrupt[at] = value;
            SockDiagParser parser(kSeq);
            parser.feed(corrupt);
            EXPECT_LE(parser.takeSockets().size(), 2U);
        }
    }
}

}  // namespace
}  // namespace tovrel
