#include "app/platform/linux/sock_diag_reader.h"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/platform/linux/sock_diag_parser.h"
#include "app/platform/linux/sock_diag_request.h"

namespace tovrel {
namespace {

// The kernel sizes dump datagrams to the reader's buffer up to about this much.
constexpr size_t kDatagramBytes = 64 * 1024;
// A dump of a million sockets needs under 20,000 datagrams; more means the reply never ends.
constexpr int kMaxDatagrams = 100'000;

[[noreturn]] void fail(const char* what, int error) {
    throw std::runtime_error(std::string("Reading TCP counters over netlink failed: ") + what +
                             ": " + std::strerror(error));
}

}  // namespace

SockDiagReader::~SockDiagReader() { close(); }

void SockDiagReader::open() {
    m_fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (m_fd < 0) {
        fail("socket", errno);
    }
    // A reply that stalls must not hold the caller's thread for long.
    timeval timeout{.tv_sec = 1, .tv_usec = 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

void SockDiagReader::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

TcpSocketList SockDiagReader::readAll() {
    try {
        if (m_fd < 0) {
            open();
        }
        return dump();
    } catch (...) {
        // Unread datagrams of a broken dump would confuse the next one.
        close();
        throw;
    }
}

TcpSocketList SockDiagReader::dump() {
    const uint32_t sequence = ++m_sequence;
    const auto request = tcpDiagDumpRequest(sequence);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    const ssize_t sent = ::sendto(m_fd, request.data(), request.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
    if (sent < 0) {
        fail("send", errno);
    }

    SockDiagParser parser(sequence);
    std::vector<uint8_t> buffer(kDatagramBytes);
    for (int datagrams = 0; !parser.finished(); ++datagrams) {
        if (datagrams == kMaxDatagrams) {
            fail("reply", EMSGSIZE);
        }
        sockaddr_nl from{};
        iovec vector{.iov_base = buffer.data(), .iov_len = buffer.size()};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        const ssize_t received = ::recvmsg(m_fd, &message, 0);
        if (received < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("receive", errno == EAGAIN || errno == EWOULDBLOCK ? ETIMEDOUT : errno);
        }
        // Only the kernel (port 0) answers. A datagram cut short by the buffer would lose
        // sockets without a trace; the kernel keeps dump datagrams well below its size.
        if (from.nl_pid != 0) {
            continue;
        }
        if ((message.msg_flags & MSG_TRUNC) != 0) {
            fail("reply", EMSGSIZE);
        }
        const auto length = std::min(static_cast<size_t>(received), buffer.size());
        parser.feed(std::span<const uint8_t>(buffer.data(), length));
    }
    if (parser.error()) {
        fail("dump", *parser.error());
    }
    return parser.takeSockets();
}

}  // namespace tovrel
