/*
 * Opens real TCP connections over loopback, moves a known number of bytes each way and checks what
 * the reader reports about them. The helpers build addresses, push and drain exact byte counts and
 * look up one end of a connection by its pair of ports. In each case the list from readAll
 * supplies the inodes for the owner index, which must lead back to the test process. The sockets
 * have to stay open until both the reading and the owner lookup are done. The index and its clock
 * are shared by the cases.
 */
#include "app/platform/linux/sock_diag_reader.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/platform/linux/socket_owner_index.h"

namespace tovrel {
namespace {

// Owns one descriptor and closes it at the end of the scope, so the early continue and the fatal
// assertions below leak no socket. A negative value, as a failed socket or accept returns, is held
// but not closed.
class Fd {
  public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same number twice, and by then the number could belong to another
    // socket.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

sockaddr_in6 address6(const char* text, uint16_t port) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    inet_pton(AF_INET6, text, &address.sin6_addr);
    return address;
}

// Asks the kernel for the port in host byte order. It is needed after a bind to port 0 and for the
// client, whose port is picked by connect.
uint16_t localPort(int fd) {
    // Large enough for either family; ss_family then tells which layout getsockname filled in.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return address.ss_family == AF_INET
               ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
               : ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

// send may take only part of the buffer, so the loop goes on from the first unsent byte: if 6,000
// of 10,000 are taken, the next call offers 4,000 from offset 6,000. The caller reads on the same
// thread afterwards, so the amount has to fit into the socket buffers or send would block.
void sendAll(int fd, size_t count) {
    const std::vector<char> bytes(count, 'x');
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::send(fd, bytes.data() + done, count - done, 0);
        ASSERT_GT(n, 0);
        done += static_cast<size_t>(n);
    }
}

// TCP keeps no message boundaries, so the bytes of one send may arrive in several pieces. Asking
// for count - done at most leaves later bytes unread.
void receiveAll(int fd, size_t count) {
    std::vector<char> bytes(count);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::recv(fd, bytes.data() + done, count - done, 0);
        ASSERT_GT(n, 0);
        done += static_cast<size_t>(n);
    }
}

// The inode number that fstat gives for a socket is the one the kernel also shows in its socket
// tables and in /proc/PID/fd links.
uint64_t inodeOf(int fd) {
    struct stat status {};
    ::fstat(fd, &status);
    return status.st_ino;
}

// Both ports are needed, as the two ends of a loopback connection are separate entries with the
// ports swapped. The result points into the list, so the list must outlive it unchanged; null
// means no match.
const TcpSocketCounters* find(const TcpSocketList& sockets, uint16_t local, uint16_t remote) {
    const auto it = std::find_if(sockets.begin(), sockets.end(), [&](const auto& socket) {
        return socket.localPort == local && socket.remotePort == remote;
    });
    return it == sockets.end() ? nullptr : &*it;
}

// A real connection on loopback, in both families and through a v4-mapped address: the
// kernel's counters after a known exchange, the socket's inode, and its owner (this process).
TEST(SockDiagReader, ReadsCountersOfLoopbackConnections) {
    struct Case {
        int family;
        const char* address;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {AF_INET, "127.0.0.1", "127.0.0.1"},
        {AF_INET6, "::1", "::1"},
        {AF_INET6, "::ffff:127.0.0.1", "127.0.0.1"},
    };
    SockDiagReader reader;
    SocketOwnerIndex owners;
    // Each case is a scan of its own: a second apart on the index's clock.
    int64_t scanClockMs = 0;
    // The name the index should give this process: the file name of its own executable.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        sockaddr_storage bound{};
        // bind and connect get the size of the structure for the family, not that of the whole
        // storage.
        socklen_t boundLength = 0;
        if (c.family == AF_INET) {
            auto& v4 = reinterpret_cast<sockaddr_in&>(bound);
            v4.sin_family = AF_INET;
            inet_pton(AF_INET, c.address, &v4.sin_addr);
            boundLength = sizeof v4;
        } else {
            reinterpret_cast<sockaddr_in6&>(bound) = address6(c.address, 0);
            boundLength = sizeof(sockaddr_in6);
        }
        Fd listener(::socket(c.family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&bound), boundLength) != 0) {
            std::cout << "loopback address " << c.address << " not available; case skipped\n";
            // A machine without IPv6 loopback lands here; the other cases still run.
            continue;
        }
        // With a backlog the kernel completes the handshake by itself, so connect returns before
        // accept is called and one thread can play both sides.
        ASSERT_EQ(::listen(listener.get(), 1), 0);
        // The address was bound with port 0, so the port the kernel chose is read back and put
        // into the address for connect.
        const uint16_t port = localPort(listener.get());
        reinterpret_cast<sockaddr_in6&>(bound).sin6_port = htons(port);  // same offset in both

        Fd client(::socket(c.family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(client.get(), reinterpret_cast<sockaddr*>(&bound), boundLength), 0);
        Fd server(::accept(listener.get(), nullptr, nullptr));
        ASSERT_GE(server.get(), 0);
        // The reply carries the acknowledgement of the request, so when the client has read
        // it, both directions' counters are settled.
        sendAll(client.get(), 10'000);
        receiveAll(server.get(), 10'000);
        sendAll(server.get(), 2'500);
        receiveAll(client.get(), 2'500);

        const auto sockets = reader.readAll();
        const uint16_t clientPort = localPort(client.get());
        const TcpSocketCounters* ours = find(sockets, clientPort, port);
        const TcpSocketCounters* theirs = find(sockets, port, clientPort);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(theirs, nullptr);
        // A listening socket has no peer and would appear with remote port 0.
        EXPECT_EQ(find(sockets, port, 0), nullptr) << "listening sockets carry no data";
        EXPECT_EQ(ours->remoteAddress, c.shown);
        EXPECT_EQ(ours->localAddress, c.shown);
        EXPECT_EQ(ours->ipv6, c.family == AF_INET6);
        EXPECT_EQ(ours->uid, ::getuid());
        EXPECT_EQ(ours->inode, inodeOf(client.get()));
        // The kernel counts the acknowledged SYN as one byte sent.
        EXPECT_GE(ours->bytesSent, 10'000);
        EXPECT_LE(ours->bytesSent, 10'001);
        EXPECT_EQ(ours->bytesReceived, 2'500);
        EXPECT_EQ(theirs->bytesReceived, 10'000);

        std::vector<uint64_t> inodes;
        for (const auto& socket : sockets) {
            inodes.push_back(socket.inode);
        }
        // The clock moves on before each update. The inodes of a case are new to the index, and
        // without a full interval since the last scan they would still have no owner.
        owners.update(inodes, scanClockMs += SocketOwnerIndex::kScanIntervalMs);
        const SocketOwner* owner = owners.ownerOf(ours->inode);
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(owner->pid, ::getpid());
        EXPECT_EQ(owner->processName, self);
    }
}

}  // namespace
}  // namespace tovrel
