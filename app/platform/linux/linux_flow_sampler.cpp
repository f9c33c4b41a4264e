#include "app/platform/linux/linux_flow_sampler.h"

#include <string_view>
#include <utility>
#include <vector>

namespace tovrel {
namespace {

void appendEndpoint(std::string& key, const std::string& address, uint16_t port, bool ipv6) {
    if (ipv6) {
        key += '[';
        key += address;
        key += ']';
    } else {
        key += address;
    }
    key += ':';
    key += std::to_string(port);
}

// The process id, "|", and the connection as "tcp4 local:port<->remote:port".
std::string connectionKey(int64_t pid, const TcpSocketCounters& socket) {
    std::string key = std::to_string(pid);
    key += socket.ipv6 ? "|tcp6 " : "|tcp4 ";
    appendEndpoint(key, socket.localAddress, socket.localPort, socket.ipv6);
    key += "<->";
    appendEndpoint(key, socket.remoteAddress, socket.remotePort, socket.ipv6);
    return key;
}

}  // namespace

LinuxFlowSampler::LinuxFlowSampler(std::unique_ptr<TcpCounterReader> reader, std::string procRoot)
    : m_reader(std::move(reader)), m_owners(std::move(procRoot)) {}

LiveFlows LinuxFlowSampler::sample() {
    const TcpSocketList sockets = m_reader->readAll();
    std::vector<uint64_t> inodes;
    inodes.reserve(sockets.size());
    for (const auto& socket : sockets) {
        inodes.push_back(socket.inode);
    }
    m_owners.update(inodes);

    LiveFlows flows;
    for (const auto& socket : sockets) {
        const SocketOwner* owner = socket.inode == 0 ? nullptr : m_owners.ownerOf(socket.inode);
        if (owner == nullptr || socket.remotePort == 0) {
            continue;
        }
        auto flow = m_counters.observe(connectionKey(owner->pid, socket),
                                       {socket.bytesSent, socket.bytesReceived}, owner->processName,
                                       owner->pid, socket.remoteAddress);
        if (flow) {
            flows.push_back(std::move(*flow));
        }
    }
    if (!m_counters.endSnapshot()) {
        flows.clear();
    }
    return flows;
}

}  // namespace tovrel
