#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// One connection's movement in one sample. At least one of sent and received is above 0.
struct LiveFlow {
    std::string processName;  // as the source reports it, trimmed
    int64_t pid = 0;
    std::string remote;    // remote address without the port; IPv6 may carry "%scope"
    int64_t sent = 0;      // bytes since the previous sample, >= 0
    int64_t received = 0;  // bytes since the previous sample, >= 0

    bool operator==(const LiveFlow&) const = default;
};

using LiveFlows = std::vector<LiveFlow>;

}  // namespace tovrel
