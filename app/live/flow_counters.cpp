#include "app/live/flow_counters.h"

#include <limits>

namespace tovrel {
namespace {

// Counters come from tool output; a difference of extreme values must not overflow.
int64_t grownBy(int64_t now, int64_t before) {
    int64_t delta = 0;
    if (__builtin_sub_overflow(now, before, &delta)) {
        return now > before ? std::numeric_limits<int64_t>::max() : 0;
    }
    return delta > 0 ? delta : 0;
}

}  // namespace

std::optional<LiveFlow> FlowCounters::observe(std::string_view key, ConnectionCounters now,
                                              std::string_view processName, int64_t pid,
                                              std::string_view remote) {
    ConnectionCounters before;
    auto it = m_previous.find(key);
    if (it == m_previous.end()) {
        m_previous.emplace(std::string(key), Stored{now, m_snapshot});
    } else {
        before = it->second.counters;
        it->second = Stored{now, m_snapshot};
    }
    if (!m_primed) {
        return std::nullopt;
    }
    const int64_t sent = grownBy(now.bytesOut, before.bytesOut);
    const int64_t received = grownBy(now.bytesIn, before.bytesIn);
    if (sent == 0 && received == 0) {
        return std::nullopt;
    }
    return LiveFlow{std::string(processName), pid, std::string(remote), sent, received};
}

void FlowCounters::keep(std::string_view key) {
    auto it = m_previous.find(key);
    if (it != m_previous.end()) it->second.snapshot = m_snapshot;
}

bool FlowCounters::endSnapshot(SnapshotCoverage coverage) {
    if (coverage == SnapshotCoverage::full) {
        for (auto it = m_previous.begin(); it != m_previous.end();) {
            Stored& stored = it->second;
            if (stored.snapshot == m_snapshot) {
                stored.misses = 0;
            } else if (++stored.misses >= m_missesToForget) {
                it = m_previous.erase(it);
                continue;
            }
            ++it;
        }
    }
    ++m_snapshot;
    const bool counted = m_primed;
    m_primed = true;
    return counted;
}

std::optional<ConnectionCounters> FlowCounters::previous(std::string_view key) const {
    auto it = m_previous.find(key);
    if (it == m_previous.end()) {
        return std::nullopt;
    }
    return it->second.counters;
}

}  // namespace tovrel
