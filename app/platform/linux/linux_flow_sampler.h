#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/live/flow_counters.h"
#include "app/live/live_flow.h"
#include "app/platform/linux/socket_owner_index.h"
#include "app/platform/linux/tcp_counter_reader.h"

namespace tovrel {

// A connection as the counters know it: the socket and the process that holds it. A socket's
// endpoints are fixed for its life, and a descriptor passed to another process is a new flow
// for that process, as it would be by name.
struct SocketFlowKey {
    uint64_t inode = 0;
    int64_t pid = 0;

    bool operator==(const SocketFlowKey&) const = default;
};

struct SocketFlowKeyHash {
    size_t operator()(const SocketFlowKey& key) const noexcept {
        return std::hash<uint64_t>{}(key.inode * 0x9e3779b97f4a7c15ULL ^
                                     static_cast<uint64_t>(key.pid));
    }
};

// One Linux sample: every TCP socket's counters, each socket's process, and the movement
// since the previous sample. The first sample only primes. Sockets that no process can be
// found for (other users' without privilege, orphaned ones) are left out: their bytes
// belong to no app that can be shown.
class LinuxFlowSampler {
  public:
    // `monotonicMs` paces the owner scans; a steady clock unless a test steps its own.
    explicit LinuxFlowSampler(std::unique_ptr<TcpCounterReader> reader,
                              std::string procRoot = "/proc",
                              std::function<int64_t()> monotonicMs = {});

    // Throws std::runtime_error from the reader; the counters are then left as they were.
    LiveFlows sample();

    const SocketOwnerIndex& owners() const { return m_owners; }

  private:
    std::unique_ptr<TcpCounterReader> m_reader;
    std::function<int64_t()> m_monotonicMs;
    SocketOwnerIndex m_owners;
    // A socket dump resumes by position, so a socket closing mid-dump can hide a live one from
    // a single sample; only three missing samples in a row mean the connection closed.
    static constexpr int kMissesToForget = 3;
    BasicFlowCounters<SocketFlowKey, SocketFlowKeyHash> m_counters{kMissesToForget};
};

}  // namespace tovrel
