/*
 * Builds the period menu as a flat list of entries, each with its own height. The periods come in
 * the order of kPeriods, followed by a divider and the export entry, and the current one is
 * marked.
 */
#include "app/ui/state/period_menu_entries.h"

namespace tovrel {
namespace {

constexpr double kEntryHeight = 32;
constexpr double kDividerHeight = 9;

PeriodMenuEntry divider() {
    PeriodMenuEntry entry;
    entry.kind = PeriodMenuEntry::Kind::divider;
    entry.height = kDividerHeight;
    return entry;
}

}  // namespace

std::vector<PeriodMenuEntry> periodMenuEntries(Period current, std::optional<int64_t> heldMs) {
    std::vector<PeriodMenuEntry> entries;
    for (Period period : kPeriods) {
        // A period without a length is never faint, nor is any period while heldMs is none. The
        // comparison is strict, so history exactly as long as the period leaves it normal.
        const std::optional<int64_t> length = duration(period);
        entries.push_back({.kind = PeriodMenuEntry::Kind::period,
                           .period = period,
                           .label = std::string(label(period)),
                           .current = period == current,
                           .faint = heldMs && length && *heldMs < *length,
                           .height = kEntryHeight});
        if (period == Period::all) entries.push_back(divider());
    }
    entries.push_back(divider());
    PeriodMenuEntry exportEntry;
    exportEntry.kind = PeriodMenuEntry::Kind::export_;
    exportEntry.label = "Export";
    exportEntry.height = kEntryHeight;
    entries.push_back(exportEntry);
    return entries;
}

}  // namespace tovrel
