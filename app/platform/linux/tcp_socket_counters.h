#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// One TCP socket's cumulative byte counters as the kernel reports them, with its endpoints.
// Addresses are text without the port; IPv4-mapped IPv6 addresses are written as IPv4.
struct TcpSocketCounters {
    uint64_t inode = 0;  // 0 for sockets no process holds (orphaned or not yet accepted)
    uint32_t uid = 0;
    bool ipv6 = false;
    std::string localAddress;
    uint16_t localPort = 0;
    std::string remoteAddress;
    uint16_t remotePort = 0;
    int64_t bytesSent = 0;      // bytes the peer acknowledged
    int64_t bytesReceived = 0;  // bytes received in order

    bool operator==(const TcpSocketCounters&) const = default;
};

using TcpSocketList = std::vector<TcpSocketCounters>;

}  // namespace tovrel
