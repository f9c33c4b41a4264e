/*
 * Chooses the list's wording from counts, the order, and what is hiding apps. Functions that take
 * a search trim it first, so one that trims to nothing counts as no search. Counts pick between
 * singular and plural.
 */
#include "app/ui/state/list_texts.h"

#include "app/model/text_case.h"

namespace tovrel {

std::optional<std::string> hiddenCountText(std::size_t shown, std::size_t total) {
    if (shown >= total) return std::nullopt;
    return std::to_string(shown) + " of " + std::to_string(total);
}

std::string hiddenToolTip(std::size_t shown, std::size_t total, const std::string& search,
                          bool filterActive) {
    // The counts are unsigned, so a plain subtraction would wrap to a huge number if `shown` were
    // larger.
    const std::size_t hidden = total > shown ? total - shown : 0;
    const bool searching = !trimmed(search).empty();
    // "filter" is also the answer when neither is active, so callers should ask only when
    // something hides apps.
    const char* by = searching && filterActive ? "search and filter"
                     : searching               ? "search"
                                               : "filter";
    return std::to_string(hidden) + (hidden == 1 ? " app is" : " apps are") + " hidden by the " +
           by;
}

std::string defaultOrderText(std::size_t shown) {
    return std::to_string(shown) + (shown == 1 ? " app" : " apps") + ", most active first";
}

std::string sortChipLabel(SortColumn column) {
    switch (column) {
        case SortColumn::out:
            return "Sorted by bytes out";
        case SortColumn::inbound:
            return "Sorted by bytes in";
        case SortColumn::sentTo:
            return "Sorted by where it went";
    }
    return {};
}

std::string headLabel(const std::string& label, SortColumn column, const ListOrder& order) {
    // In the default order the column is empty and equals no column, so no head gets an arrow.
    if (order.column != column) return label;
    return label + (order.descending ? " \u25BE" : " \u25B4");
}

// The checks run from the most specific case to the least, and the first match wins. Text and
// action belong together, so a changed button label needs the matching `EmptyAction`.
EmptyState emptyState(const std::string& search, bool filterActive, Period period) {
    constexpr const char* kRecording = "Traffic is still being recorded.";
    const std::string_view term = trimmed(search);
    // With both active the button clears only the search. If the filter alone still hides
    // everything, the next call offers to clear that.
    if (!term.empty() && filterActive) {
        return {"No apps match the search and filter", kRecording, "Clear search (Esc)",
                EmptyAction::clearSearch};
    }
    if (!term.empty()) {
        return {"No apps match \"" + std::string(term) + "\"", kRecording, "Clear search (Esc)",
                EmptyAction::clearSearch};
    }
    if (filterActive) {
        return {"No apps match the filter", kRecording, "Show everything",
                EmptyAction::clearFilter};
    }
    // Reached only when neither search nor filter is active, so the list is empty for lack of
    // traffic.
    if (period == Period::all) {
        return {"Nothing has sent or received yet", "The first connection will appear here.", "",
                EmptyAction::none};
    }
    // The second text continues the first as one sentence, hence the lower case.
    return {"Nothing has sent or received yet", "in " + lowerCase(label(period)), "",
            EmptyAction::none};
}

}  // namespace tovrel
