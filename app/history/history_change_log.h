#pragma once

#include <cstdint>
#include <optional>

#include <tsl/ordered_set.h>

#include "app/history/history_changes.h"

namespace tovrel {

// What the store has not seen yet: the buckets and apps touched since the last change set, the
// cuts before which stored rows are obsolete, and whether everything stored is to go. The
// history marks, `take` hands the marks over and starts afresh. Apps are the history's numbers.
class HistoryChangeLog {
  public:
    struct Marks {
        bool cleared = false;
        std::optional<int64_t> minuteCut;
        std::optional<int64_t> hourCut;
        tsl::ordered_set<int64_t> minutes;  // bucket starts, in order of first touch
        tsl::ordered_set<int64_t> hours;
        tsl::ordered_set<uint32_t> apps;
    };

    void touchMinute(int64_t start) { m_marks.minutes.insert(start); }
    void touchHour(int64_t start) { m_marks.hours.insert(start); }
    void touchApp(uint32_t app) { m_marks.apps.insert(app); }
    // Stored rows that start before `before` are obsolete; a later cut covers an earlier one.
    void cutMinutes(int64_t before) { later(m_marks.minuteCut, before); }
    void cutHours(int64_t before) { later(m_marks.hourCut, before); }
    // Everything stored is to be deleted; marks taken before mean nothing any more.
    void clearAll();
    // Marks again what an unsaved change set covered, so that the next one writes it. Its apps
    // are marked by the caller, which knows their numbers.
    void keepUnsaved(const HistoryChanges& unsaved);

    Marks take();
    const Marks& marks() const { return m_marks; }

  private:
    static void later(std::optional<int64_t>& cut, int64_t at) {
        if (!cut || at > *cut) cut = at;
    }

    Marks m_marks;
};

}  // namespace tovrel
