#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/history/history_app.h"
#include "app/history/history_record.h"

namespace tovrel {

// What changed in the history since the last save; the store writes exactly this. Stored
// buckets whose start is touched are replaced by the records given for that start; stored rows
// that start before a cut are obsolete.
struct HistoryChanges {
    bool cleared = false;  // everything stored is to be deleted first
    std::optional<int64_t> minuteCut;
    std::optional<int64_t> hourCut;
    std::vector<int64_t> touchedMinutes;
    std::vector<int64_t> touchedHours;
    std::vector<HistoryRecord> minuteRecords;
    std::vector<HistoryRecord> hourRecords;
    std::vector<HistoryApp> apps;

    bool isEmpty() const {
        return !cleared && !minuteCut && !hourCut && touchedMinutes.empty() &&
               touchedHours.empty() && apps.empty();
    }
};

}  // namespace tovrel
