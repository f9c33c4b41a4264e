/*
 * Turns the current filter and list view into a flat list of menu entries, top to bottom: a
 * captioned group of choices for the scope, another for the floor, then one that clears the
 * filter. Each choice carries the complete filter it leads to, so the menu can hand it on without
 * knowing how scope and floor combine.
 */
#include "app/ui/filter_menu_entries.h"

namespace tovrel {
namespace {

constexpr double kCaptionHeight = 26;
constexpr double kChoiceHeight = 32;
constexpr double kDividerHeight = 9;

FilterMenuEntry caption(std::string label) {
    return {FilterMenuEntry::Kind::caption,
            std::move(label),
            false,
            false,
            std::nullopt,
            kCaptionHeight};
}

FilterMenuEntry divider() {
    return {FilterMenuEntry::Kind::divider, {}, false, false, std::nullopt, kDividerHeight};
}

FilterMenuEntry choice(std::string_view label, bool marked, bool enabled, TrafficFilter result) {
    return {
        FilterMenuEntry::Kind::choice, std::string(label), marked, enabled, result, kChoiceHeight};
}

}  // namespace

std::vector<FilterMenuEntry> filterMenuEntries(const TrafficFilter& current, MapView listView) {
    std::vector<FilterMenuEntry> entries;
    entries.push_back(caption(std::string("Destination, ") + (listView == MapView::location
                                                                  ? "by server location"
                                                                  : "by operator jurisdiction")));
    // The current scope is marked but stays enabled, so it can be chosen again.
    for (DestinationScope scope : kDestinationScopes) {
        entries.push_back(
            choice(label(scope), scope == current.scope, true, current.copyWith(scope)));
    }
    entries.push_back(divider());
    entries.push_back(caption("Hide below"));
    for (SizeFloor floor : kSizeFloors) {
        entries.push_back(choice(label(floor), floor == current.floor, true,
                                 current.copyWith(std::nullopt, floor)));
    }
    entries.push_back(divider());
    // Never marked, and disabled while the filter is already empty; its result is a
    // default-constructed filter.
    entries.push_back(choice("Show everything", false, !current.isEmpty(), TrafficFilter{}));
    return entries;
}

}  // namespace tovrel
