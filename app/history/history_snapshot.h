#pragma once

#include <vector>

#include "app/history/history_app.h"
#include "app/history/history_record.h"

namespace tovrel {

// Everything the store holds, loaded at start-up.
struct HistorySnapshot {
    std::vector<HistoryRecord> minuteRecords;
    std::vector<HistoryRecord> hourRecords;
    std::vector<HistoryApp> apps;
};

}  // namespace tovrel
