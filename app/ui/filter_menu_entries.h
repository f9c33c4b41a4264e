#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/model/map_view.h"
#include "app/model/traffic_filter.h"

namespace tovrel {

// One entry of the filter menu, in order from the top.
struct FilterMenuEntry {
    enum class Kind { caption, choice, divider };

    Kind kind = Kind::choice;
    std::string label;
    bool marked = false;  // the current scope or floor: a check mark and a semi-bold label
    bool enabled = true;
    // What choosing the entry passes to the changed callback; none for captions and dividers.
    std::optional<TrafficFilter> result;
    double height = 0;  // 26 for captions, 32 for choices, 9 for dividers

    bool operator==(const FilterMenuEntry&) const = default;
};

// The menu for the current filter and list view: the destination caption and scopes, a divider,
// the size caption and floors, a divider, and "Show everything", enabled only while the filter
// is active.
std::vector<FilterMenuEntry> filterMenuEntries(const TrafficFilter& current, MapView listView);

}  // namespace tovrel
