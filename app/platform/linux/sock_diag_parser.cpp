#include "app/platform/linux/sock_diag_parser.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

namespace tovrel {
namespace {

// Netlink and attribute records are 4-byte aligned; a length near the top of size_t cannot
// come from a datagram, so the addition cannot wrap.
constexpr size_t align4(size_t length) { return (length + 3U) & ~size_t{3}; }

constexpr size_t kAttributeHeader = 4;  // struct rtattr: u16 length, u16 type
constexpr size_t kCountersEnd =
    offsetof(tcp_info, tcpi_bytes_received) + sizeof(tcp_info::tcpi_bytes_received);

// Reads a trivially copyable record at the start of bytes, which the caller has sized;
// memcpy because datagram offsets carry no alignment guarantee.
template <typename T>
T readRecord(std::span<const uint8_t> bytes) {
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

int64_t clampCounter(uint64_t value) {
    constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return static_cast<int64_t>(value > kMax ? kMax : value);
}

// Dotted quad by hand: inet_ntop formats through printf, which showed in profiles of large dumps.
std::string ipv4Text(const uint8_t* bytes) {
    std::string text;
    text.reserve(15);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            text += '.';
        }
        const unsigned value = bytes[i];
        if (value >= 100) {
            text += static_cast<char>('0' + value / 100);
        }
        if (value >= 10) {
            text += static_cast<char>('0' + value / 10 % 10);
        }
        text += static_cast<char>('0' + value % 10);
    }
    return text;
}

std::string addressText(uint8_t family, const uint32_t (&words)[4]) {
    std::array<uint8_t, 16> bytes{};
    std::memcpy(bytes.data(), words, bytes.size());
    if (family == AF_INET) {
        return ipv4Text(bytes.data());
    }
    const bool mapped =
        std::all_of(bytes.begin(), bytes.begin() + 10, [](uint8_t b) { return b == 0; }) &&
        bytes[10] == 0xff && bytes[11] == 0xff;
    if (mapped) {
        return ipv4Text(bytes.data() + 12);
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    inet_ntop(AF_INET6, bytes.data(), text.data(), static_cast<socklen_t>(text.size()));
    return text.data();
}

// The errno of a negative netlink status. INT_MIN has no positive counterpart and no errno is
// that large: it is a malformed reply.
int errnoOf(int status) {
    return status < 0 && status != std::numeric_limits<int>::min() ? -status : EBADMSG;
}

}  // namespace

SockDiagParser::SockDiagParser(uint32_t sequence) : m_sequence(sequence) {}

void SockDiagParser::feed(std::span<const uint8_t> datagram) {
    // Every step consumes at least one header, so the loop ends within the datagram.
    while (!m_finished && datagram.size() >= sizeof(nlmsghdr)) {
        const auto header = readRecord<nlmsghdr>(datagram);
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > datagram.size()) {
            ++m_skipped;
            return;
        }
        const auto message = datagram.first(header.nlmsg_len);
        const auto payload = message.subspan(sizeof(nlmsghdr));
        datagram = datagram.subspan(std::min<size_t>(align4(header.nlmsg_len), datagram.size()));

        if (header.nlmsg_seq != m_sequence) {
            continue;
        }
        if (header.nlmsg_type == NLMSG_DONE) {
            // A dump's DONE may carry its status; a negative one is the dump's error.
            if (payload.size() >= sizeof(int)) {
                const int status = readRecord<int>(payload);
                if (status < 0) {
                    m_error = errnoOf(status);
                }
            }
            m_finished = true;
        } else if (header.nlmsg_type == NLMSG_ERROR) {
            const int status = payload.size() >= sizeof(int) ? readRecord<int>(payload) : -EBADMSG;
            // An acknowledgement (status 0) is not expected for a dump but ends nothing.
            if (status != 0) {
                m_error = errnoOf(status);
                m_finished = true;
            }
        } else if (header.nlmsg_type == TCPDIAG_GETSOCK ||
                   header.nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            // Replies carry the request's type: the original TCP one or the per-family one.
            parseSocket(payload);
        }
    }
}

void SockDiagParser::parseSocket(std::span<const uint8_t> payload) {
    if (payload.size() < sizeof(inet_diag_msg)) {
        ++m_skipped;
        return;
    }
    const auto socket = readRecord<inet_diag_msg>(payload);
    if (socket.idiag_family != AF_INET && socket.idiag_family != AF_INET6) {
        ++m_skipped;
        return;
    }

    std::optional<std::pair<int64_t, int64_t>> counters;
    auto attributes = payload.subspan(std::min(align4(sizeof(inet_diag_msg)), payload.size()));
    while (attributes.size() >= kAttributeHeader) {
        uint16_t length = 0;
        uint16_t type = 0;
        std::memcpy(&length, attributes.data(), sizeof length);
        std::memcpy(&type, attributes.data() + sizeof length, sizeof type);
        if (length < kAttributeHeader || length > attributes.size()) {
            ++m_skipped;
            return;
        }
        const auto value = attributes.subspan(kAttributeHeader, length - kAttributeHeader);
        // Older kernels send a shorter tcp_info; it has to reach the two counters.
        if (type == INET_DIAG_INFO && value.size() >= kCountersEnd) {
            uint64_t acked = 0;
            uint64_t received = 0;
            std::memcpy(&acked, value.data() + offsetof(tcp_info, tcpi_bytes_acked), sizeof acked);
            std::memcpy(&received, value.data() + offsetof(tcp_info, tcpi_bytes_received),
                        sizeof received);
            counters = {clampCounter(acked), clampCounter(received)};
        }
        attributes = attributes.subspan(std::min<size_t>(align4(length), attributes.size()));
    }
    if (!counters) {
        ++m_skipped;
        return;
    }

    TcpSocketCounters entry;
    entry.inode = socket.idiag_inode;
    entry.uid = socket.idiag_uid;
    entry.ipv6 = socket.idiag_family == AF_INET6;
    entry.localAddress = addressText(socket.idiag_family, socket.id.idiag_src);
    entry.localPort = ntohs(socket.id.idiag_sport);
    entry.remoteAddress = addressText(socket.idiag_family, socket.id.idiag_dst);
    entry.remotePort = ntohs(socket.id.idiag_dport);
    entry.bytesSent = counters->first;
    entry.bytesReceived = counters->second;
    m_sockets.push_back(std::move(entry));
}

TcpSocketList SockDiagParser::takeSockets() { return std::exchange(m_sockets, {}); }

}  // namespace tovrel
