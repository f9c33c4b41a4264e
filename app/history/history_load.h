#pragma once

#include <cstdint>
#include <string_view>

#include "app/history/destination_view.h"
#include "app/history/history_app.h"
#include "app/history/traffic_history.h"
#include "app/model/byte_counts.h"

namespace tovrel {

// Stored rows handed over one at a time while the store reads them. TrafficHistory::restore
// takes the result as it takes a snapshot of the same rows, without each row being copied into
// a record first: at start-up that copy costs more than reading the file.
class HistoryLoad {
  public:
    // The views need only last for the call.
    void minuteRow(int64_t start, std::string_view appId, const DestinationView& destination,
                   const ByteCounts& bytes);
    void hourRow(int64_t start, std::string_view appId, const DestinationView& destination,
                 const ByteCounts& bytes);
    void app(const HistoryApp& app);

  private:
    friend class TrafficHistory;

    TrafficHistory m_history;
};

}  // namespace tovrel
