/*
 * Reads the kernel's IPv4 routes with one netlink dump and reshapes them into lines like
 * netstat's. dumpKernelRoutes feeds datagrams to a RouteDumpParser until it has finished, then
 * takes the routes from it. netstatRoutes sorts and formats them, looking up interface names as it
 * goes, so it has to run in the network namespace the routes came from. readKernelRouteTable
 * chains the two and turns a failure into an empty list.
 */
#include "app/platform/linux/kernel_routes.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

namespace tovrel {
namespace {

constexpr std::size_t kDatagramBytes = 64 * 1024;
// Two million routes fit in well under 100,000 datagrams; more means the reply never ends.
constexpr int kMaxDatagrams = 100'000;

// Takes the error number as an argument because some failures, such as an error found by the
// parser, do not come from errno.
[[noreturn]] void fail(const char* what, int error) {
    throw std::runtime_error(std::string("Reading the routing table over netlink failed: ") + what +
                             ": " + std::strerror(error));
}

// Closes the socket on every way out.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

std::string dotted(const std::array<uint8_t, 4>& bytes) {
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

// The lookup happens after the dump, so an interface may have gone by then; index 7 then becomes
// "if7". Index 0 stands for no interface and gives an empty name.
std::string interfaceName(uint32_t index) {
    if (index == 0) return "";
    char name[IF_NAMESIZE + 1] = {};
    if (::if_indextoname(index, name) == nullptr) return "if" + std::to_string(index);
    return name;
}

}  // namespace

std::vector<KernelRoute> dumpKernelRoutes() {
    Socket socket;
    socket.fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (socket.fd < 0) fail("socket", errno);
    // Limits each wait for a datagram to one second, not the dump as a whole; without it a missing
    // reply would block the thread for good.
    timeval timeout{.tv_sec = 1, .tv_usec = 0};
    ::setsockopt(socket.fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    // The same number goes into the request and the parser, which ties the reply to this request.
    constexpr uint32_t kSequence = 1;
    struct {
        nlmsghdr header;
        rtmsg message;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = kSequence;
    request.message.rtm_family = AF_INET;
    request.message.rtm_table = RT_TABLE_UNSPEC;  // every table
    // nl_pid stays 0, which is the kernel's own address.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(socket.fd, &request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&kernel),
                 sizeof kernel) < 0) {
        fail("send", errno);
    }

    RouteDumpParser parser(kSequence);
    std::vector<uint8_t> buffer(kDatagramBytes);
    // Interrupted reads and datagrams from other senders count too, since continue still passes
    // the increment, so the loop ends even if nothing useful arrives.
    for (int datagrams = 0; !parser.finished(); ++datagrams) {
        if (datagrams == kMaxDatagrams) fail("reply", EMSGSIZE);
        sockaddr_nl from{};
        iovec vector{.iov_base = buffer.data(), .iov_len = buffer.size()};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        const ssize_t received = ::recvmsg(socket.fd, &message, 0);
        if (received < 0) {
            if (errno == EINTR) continue;
            // An expired receive timeout shows up as EAGAIN; it is renamed so that the message
            // speaks of a timeout.
            fail("receive", errno == EAGAIN || errno == EWOULDBLOCK ? ETIMEDOUT : errno);
        }
        if (from.nl_pid != 0) continue;  // only the kernel answers
        // A cut datagram would lose routes without a trace, so the whole dump fails instead.
        if ((message.msg_flags & MSG_TRUNC) != 0) fail("reply", EMSGSIZE);
        parser.feed(std::span<const uint8_t>(
            buffer.data(), std::min(static_cast<std::size_t>(received), buffer.size())));
    }
    // The exchange can work while the dump itself fails, so this is checked before the routes are
    // taken; otherwise a partial table could pass for a full one.
    if (parser.error()) fail("dump", *parser.error());
    return parser.takeRoutes();
}

std::vector<Route> netstatRoutes(std::vector<KernelRoute> routes) {
    // The stable sort keeps the kernel's order within a table. The main table is number 254, so
    // tables 255, 100 and 254 come out as 254, 100, 255.
    std::stable_sort(routes.begin(), routes.end(), [](const KernelRoute& a, const KernelRoute& b) {
        const bool aMain = a.table == RT_TABLE_MAIN;
        const bool bMain = b.table == RT_TABLE_MAIN;
        if (aMain != bMain) return aMain;
        return a.table < b.table;
    });
    std::vector<Route> out;
    out.reserve(routes.size());
    for (const KernelRoute& route : routes) {
        Route line;
        if (route.prefixLength == 0) {
            line.destination = "default";
        } else if (route.prefixLength == 32) {
            line.destination = dotted(route.destination);
        } else {
            line.destination = dotted(route.destination) + "/" + std::to_string(route.prefixLength);
        }
        line.gateway =
            route.gateway ? dotted(*route.gateway) : "link#" + std::to_string(route.interfaceIndex);
        // Letter by letter: GCC 12 warns of an overlapping copy for a literal assigned here.
        line.flags.push_back('U');
        if (route.gateway) line.flags.push_back('G');
        if (route.prefixLength == 32) line.flags.push_back('H');
        line.netif = interfaceName(route.interfaceIndex);
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<Route> readKernelRouteTable() {
    try {
        return netstatRoutes(dumpKernelRoutes());
    } catch (const std::exception&) {
        // The caller cannot tell a failed read from an empty table; use dumpKernelRoutes where
        // that matters.
        return {};
    }
}

}  // namespace tovrel
