/*
 * Joins the TCP socket counters with the processes that hold the sockets and returns what moved as
 * flows. The order within a sample is fixed: read all sockets, refresh the owner index for their
 * inodes, observe each owned socket, then close the snapshot.
 */
#include "app/platform/linux/linux_flow_sampler.h"

#include <chrono>
#include <utility>
#include <vector>

namespace tovrel {
namespace {

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

LinuxFlowSampler::LinuxFlowSampler(std::unique_ptr<TcpCounterReader> reader, std::string procRoot,
                                   std::function<int64_t()> monotonicMs)
    : m_reader(std::move(reader)),
      m_monotonicMs(monotonicMs ? std::move(monotonicMs) : steadyMs),
      m_owners(std::move(procRoot)) {}

LiveFlows LinuxFlowSampler::sample() {
    const TcpSocketList sockets = m_reader->readAll();
    std::vector<uint64_t> inodes;
    inodes.reserve(sockets.size());
    for (const auto& socket : sockets) {
        inodes.push_back(socket.inode);
    }
    m_owners.update(inodes, m_monotonicMs());

    LiveFlows flows;
    for (const auto& socket : sockets) {
        // Inode 0 names no socket, so it is never looked up. A remote port of 0 means there is no
        // peer, as with a listening socket.
        const SocketOwner* owner = socket.inode == 0 ? nullptr : m_owners.ownerOf(socket.inode);
        if (owner == nullptr || socket.remotePort == 0) {
            continue;
        }
        auto flow = m_counters.observe(SocketFlowKey{socket.inode, owner->pid},
                                       {socket.bytesSent, socket.bytesReceived}, owner->processName,
                                       owner->pid, socket.remoteAddress);
        if (flow) {
            flows.push_back(std::move(*flow));
        }
    }
    // Closes the snapshot after the last observe, even when no socket was counted. If it returns
    // false, the flows gathered so far are dropped as well.
    if (!m_counters.endSnapshot()) {
        flows.clear();
    }
    return flows;
}

}  // namespace tovrel
