/*
 * Checks the entries of the period menu: their order, labels and heights, the mark on the current
 * period and the faint look of periods that reach back further than the recorded history. Each
 * menu is flattened to one line by shape(), so a single comparison covers a whole menu and a
 * failure prints it readably.
 */
#include "app/ui/state/period_menu_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrel {
namespace {

// Marks follow the label in a fixed order, "[x]" before "(faint)". A divider becomes "--" and
// skips the rest, so a label or flag set on one would go unnoticed here.
std::string shape(const std::vector<PeriodMenuEntry>& entries) {
    std::string text;
    for (const PeriodMenuEntry& entry : entries) {
        if (!text.empty()) text += " | ";
        if (entry.kind == PeriodMenuEntry::Kind::divider) {
            text += "--";
            continue;
        }
        text += entry.label;
        if (entry.current) text += " [x]";
        if (entry.faint) text += " (faint)";
    }
    return text;
}

TEST(PeriodMenuEntries, PeriodsLongerThanTheHistoryHeldAreFaint) {
    constexpr int64_t kHour = 3'600'000;
    struct Case {
        const char* name;
        Period current;
        std::optional<int64_t> held;
        std::string shape;
    };
    // A period is faint when it is longer than the history held, not when it is equal: five hours
    // held leave Last 5 Hours plain and Last 24 Hours faint. Show All stays plain in each case.
    // The current period can be faint as well, as Last 2 Minutes is with 60'000 ms held.
    const std::vector<Case> cases = {
        {"empty history: nothing is known, nothing faint", Period::all, std::nullopt,
         "Show All [x] | -- | Last 30 Days | Last Week | Last 3 Days | Last 24 Hours | Last 5 "
         "Hours | Last Hour | Last 10 Minutes | Last 2 Minutes | -- | Export"},
        {"five hours held: a period of exactly five hours is covered", Period::hour, 5 * kHour,
         "Show All | -- | Last 30 Days (faint) | Last Week (faint) | Last 3 Days (faint) | Last 24 "
         "Hours (faint) | Last 5 Hours | Last Hour [x] | Last 10 Minutes | Last 2 Minutes | -- | "
         "Export"},
        {"a minute held", Period::minutes2, 60'000,
         "Show All | -- | Last 30 Days (faint) | Last Week (faint) | Last 3 Days (faint) | Last 24 "
         "Hours (faint) | Last 5 Hours (faint) | Last Hour (faint) | Last 10 Minutes (faint) | "
         "Last 2 Minutes [x] (faint) | -- | Export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(periodMenuEntries(c.current, c.held)), c.shape);
    }
    // Heights do not appear in the text from shape(), so they are checked on their own.
    for (const PeriodMenuEntry& entry : periodMenuEntries(Period::all, std::nullopt)) {
        EXPECT_EQ(entry.height, entry.kind == PeriodMenuEntry::Kind::divider ? 9 : 32);
    }
}

}  // namespace
}  // namespace tovrel
