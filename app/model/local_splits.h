#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/model/app_traffic.h"
#include "app/model/byte_counts.h"
#include "app/model/traffic_totals.h"

namespace tovrel {

// What LOCAL takes out of records' destination maps, remembered by the map's shared table:
// the window filters and totals its list every second, and the history hands out the same
// tables second after second for every app that did not move, so each is looked through once.
// Answers as `withoutLocal` and `windowTotals` do. Tables not met in the last two calls are
// let go.
class LocalSplits {
  public:
    TrafficList withoutLocal(const TrafficList& list);
    WindowTotals totals(const std::vector<AppTraffic>& list);

  private:
    struct Split {
        DestinationBytes table;  // holds the table, so that its address names only it
        bool hasLocal = false;
        ByteCounts nonLocal;
        DestinationBytes kept;  // the entries but LOCAL ones, when there are LOCAL ones
        uint64_t lastCall = 0;
    };

    const Split& splitOf(const DestinationBytes& destinations);
    void letGo(std::size_t used);

    std::unordered_map<const void*, Split> m_splits;
    uint64_t m_call = 0;
};

}  // namespace tovrel
