#pragma once

#include <memory>
#include <string>

#include "app/live/flow_counters.h"
#include "app/live/live_flow.h"
#include "app/platform/linux/socket_owner_index.h"
#include "app/platform/linux/tcp_counter_reader.h"

namespace tovrel {

// One Linux sample: every TCP socket's counters, each socket's process, and the movement
// since the previous sample. The first sample only primes. Sockets that no process can be
// found for (other users' without privilege, orphaned ones) are left out: their bytes
// belong to no app that can be shown.
class LinuxFlowSampler {
  public:
    explicit LinuxFlowSampler(std::unique_ptr<TcpCounterReader> reader,
                              std::string procRoot = "/proc");

    // Throws std::runtime_error from the reader; the counters are then left as they were.
    LiveFlows sample();

    const SocketOwnerIndex& owners() const { return m_owners; }

  private:
    std::unique_ptr<TcpCounterReader> m_reader;
    SocketOwnerIndex m_owners;
    // A socket dump resumes by position, so a socket closing mid-dump can hide a live one from
    // a single sample; only three missing samples in a row mean the connection closed.
    static constexpr int kMissesToForget = 3;
    FlowCounters m_counters{kMissesToForget};
};

}  // namespace tovrel
