/*
 * Turns the netlink datagrams of a route dump into KernelRoute records. feed walks the messages of
 * one datagram, passes over those with another sequence number and gives new routes to parseRoute,
 * until a done or error message sets m_finished. Lengths found in the data are checked against the
 * bytes left before they are used to step or slice. Routes gather in m_routes across datagrams
 * until takeRoutes hands them over.
 */
#include "app/platform/linux/route_dump_parser.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

namespace tovrel {
namespace {

// Netlink pads messages and attributes to four bytes: 5 becomes 8, and 8 stays 8.
constexpr std::size_t align4(std::size_t length) { return (length + 3U) & ~std::size_t{3}; }

constexpr std::size_t kAttributeHeader = 4;  // struct rtattr: u16 length, u16 type

// Copies the bytes out because the buffer need not be aligned for T. The caller must have checked
// that at least sizeof(T) bytes are there.
template <typename T>
T readRecord(std::span<const uint8_t> bytes) {
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

std::optional<std::array<uint8_t, 4>> address(std::span<const uint8_t> value) {
    if (value.size() != 4) return std::nullopt;
    std::array<uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), value.data(), bytes.size());
    return bytes;
}

// Calls `visit(type, value)` for each attribute; false when the list is broken.
template <typename Visit>
bool forEachAttribute(std::span<const uint8_t> bytes, Visit visit) {
    while (bytes.size() >= kAttributeHeader) {
        const auto header = readRecord<rtattr>(bytes);
        // A length below the header size would make the subtraction below wrap around, and a
        // length of 0 would keep the loop in place forever.
        if (header.rta_len < kAttributeHeader || header.rta_len > bytes.size()) return false;
        // The mask removes the flag bits that share this field with the type.
        visit(static_cast<uint16_t>(header.rta_type & NLA_TYPE_MASK),
              bytes.subspan(kAttributeHeader, header.rta_len - kAttributeHeader));
        const std::size_t step = align4(header.rta_len);
        // The last attribute may come without its padding: with 6 bytes left and a length of 6 the
        // step is 8, which is a normal end and not a broken list.
        if (step >= bytes.size()) return true;
        bytes = bytes.subspan(step);
    }
    return true;
}

}  // namespace

RouteDumpParser::RouteDumpParser(uint32_t sequence) : m_sequence(sequence) {}

void RouteDumpParser::feed(std::span<const uint8_t> datagram) {
    while (!m_finished && datagram.size() >= sizeof(nlmsghdr)) {
        const auto header = readRecord<nlmsghdr>(datagram);
        // With a broken length the start of the next message cannot be found, so the rest of the
        // datagram is dropped.
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > datagram.size()) return;
        const auto payload =
            datagram.subspan(sizeof(nlmsghdr), header.nlmsg_len - sizeof(nlmsghdr));
        // Messages that answer some other request are ignored but still stepped over below.
        if (header.nlmsg_seq == m_sequence) {
            if (header.nlmsg_type == NLMSG_DONE) {
                m_finished = true;
            } else if (header.nlmsg_type == NLMSG_ERROR) {
                m_finished = true;
                // The kernel sends 0 or a negated errno; anything else is a malformed reply,
                // INT_MIN among it, which cannot be negated.
                const int code = payload.size() >= sizeof(int) ? readRecord<int>(payload) : 1;
                if (code < 0 && code != std::numeric_limits<int>::min()) {
                    m_error = -code;
                } else if (code != 0) {
                    m_error = EPROTO;
                }
            } else if (header.nlmsg_type == RTM_NEWROUTE) {
                parseRoute(payload);
            }
        }
        const std::size_t step = align4(header.nlmsg_len);
        if (step >= datagram.size()) return;
        datagram = datagram.subspan(step);
    }
}

void RouteDumpParser::parseRoute(std::span<const uint8_t> payload) {
    if (payload.size() < sizeof(rtmsg)) {
        ++m_skipped;
        return;
    }
    const auto message = readRecord<rtmsg>(payload);
    // These are well-formed routes of no interest here, such as IPv6, local or broadcast ones, or
    // have a prefix IPv4 cannot have; they are left out without raising m_skipped.
    if (message.rtm_family != AF_INET || message.rtm_type != RTN_UNICAST ||
        message.rtm_dst_len > 32) {
        return;
    }
    // Bounds the memory a dump can take; routes past the limit are only counted.
    if (m_routes.size() >= kMaxRoutes) {
        ++m_skipped;
        return;
    }
    KernelRoute route;
    route.table = message.rtm_table;
    route.prefixLength = message.rtm_dst_len;
    bool valid = true;
    const bool intact = forEachAttribute(
        payload.subspan(align4(sizeof(rtmsg)) <= payload.size() ? align4(sizeof(rtmsg))
                                                                : payload.size()),
        [&](uint16_t type, std::span<const uint8_t> value) {
            switch (type) {
                case RTA_DST:
                    // A default route carries no RTA_DST, so its destination keeps the initial
                    // value and its prefix length is 0.
                    if (auto bytes = address(value)) {
                        route.destination = *bytes;
                    } else {
                        valid = false;
                    }
                    break;
                case RTA_GATEWAY:
                    route.gateway = address(value);
                    if (!route.gateway) valid = false;
                    break;
                case RTA_OIF:
                    if (value.size() == sizeof(uint32_t)) {
                        route.interfaceIndex = readRecord<uint32_t>(value);
                    } else {
                        valid = false;
                    }
                    break;
                case RTA_TABLE:
                    // The table field in the header has only eight bits, so a table such as 1000
                    // is given in full by this attribute, which replaces the value set above.
                    if (value.size() == sizeof(uint32_t)) route.table = readRecord<uint32_t>(value);
                    break;
                case RTA_MULTIPATH:
                    // The first next hop stands for the route, as netstat shows one line.
                    if (value.size() >= sizeof(rtnexthop) && route.interfaceIndex == 0) {
                        const auto hop = readRecord<rtnexthop>(value);
                        if (hop.rtnh_len < sizeof(rtnexthop) || hop.rtnh_len > value.size()) {
                            valid = false;
                            break;
                        }
                        route.interfaceIndex = static_cast<uint32_t>(hop.rtnh_ifindex);
                        // The attributes of a next hop follow its fixed header and end at
                        // rtnh_len, so those of the second hop are not read.
                        forEachAttribute(
                            value.subspan(sizeof(rtnexthop), hop.rtnh_len - sizeof(rtnexthop)),
                            [&](uint16_t hopType, std::span<const uint8_t> hopValue) {
                                if (hopType == RTA_GATEWAY && !route.gateway) {
                                    route.gateway = address(hopValue);
                                }
                            });
                    }
                    break;
                default:
                    break;
            }
        });
    // A route that was only partly understood is dropped whole and counted, so that a wrong
    // gateway or interface does not reach the caller.
    if (!intact || !valid) {
        ++m_skipped;
        return;
    }
    m_routes.push_back(route);
}

// The exchange leaves m_routes empty, so a second call does not return the same routes again.
std::vector<KernelRoute> RouteDumpParser::takeRoutes() { return std::exchange(m_routes, {}); }

}  // namespace tovrel
