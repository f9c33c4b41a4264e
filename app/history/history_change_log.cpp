/*
 * Resets, merges and hands over the marks of what the store has still to write.
 */
#include "app/history/history_change_log.h"

#include <utility>

namespace tovrel {

void HistoryChangeLog::clearAll() {
    m_marks = Marks{};
    m_marks.cleared = true;
}

void HistoryChangeLog::keepUnsaved(const HistoryChanges& unsaved) {
    m_marks.cleared = m_marks.cleared || unsaved.cleared;
    // Goes through `cutMinutes` so that a later cut marked in the meantime is kept, not replaced
    // by the older one.
    if (unsaved.minuteCut) cutMinutes(*unsaved.minuteCut);
    if (unsaved.hourCut) cutHours(*unsaved.hourCut);
    m_marks.minutes.insert(unsaved.touchedMinutes.begin(), unsaved.touchedMinutes.end());
    m_marks.hours.insert(unsaved.touchedHours.begin(), unsaved.touchedHours.end());
}

HistoryChangeLog::Marks HistoryChangeLog::take() { return std::exchange(m_marks, Marks{}); }

}  // namespace tovrel
