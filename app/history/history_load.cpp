/*
 * Passes stored rows straight to the TrafficHistory being filled; minute and hour rows differ only
 * in the bucket list they go to.
 */
#include "app/history/history_load.h"

namespace tovrel {

void HistoryLoad::minuteRow(int64_t start, std::string_view appId,
                            const DestinationView& destination, const ByteCounts& bytes) {
    m_history.addStored(m_history.m_minutes, start, appId, destination, bytes);
}

void HistoryLoad::hourRow(int64_t start, std::string_view appId, const DestinationView& destination,
                          const ByteCounts& bytes) {
    m_history.addStored(m_history.m_hours, start, appId, destination, bytes);
}

// Brings the name and latest traffic time, which traffic rows lack.
void HistoryLoad::app(const HistoryApp& app) { m_history.restoreApp(app); }

}  // namespace tovrel
