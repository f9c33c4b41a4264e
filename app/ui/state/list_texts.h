#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/history/period.h"
#include "app/ui/state/list_order.h"

namespace tovrel {

// The period bar's count while search or filter hide apps: "7 of 10"; none when none is hidden.
std::optional<std::string> hiddenCountText(std::size_t shown, std::size_t total);
// Its tooltip: "3 apps are hidden by the search", "1 app is hidden by the filter".
std::string hiddenToolTip(std::size_t shown, std::size_t total, const std::string& search,
                          bool filterActive);

// The column header's left text in the default order: "12 apps, most active first".
std::string defaultOrderText(std::size_t shown);
// The sort chip's label for a column: "Sorted by bytes out", "… bytes in", "… where it went".
std::string sortChipLabel(SortColumn column);

// A column head as it reads under `order`: "Out ▾" for its column descending, "Out ▴"
// ascending, the bare label otherwise.
std::string headLabel(const std::string& label, SortColumn column, const ListOrder& order);

// What the list says when it shows no app, and the button that leads out of it.
enum class EmptyAction { none, clearSearch, clearFilter };

struct EmptyState {
    std::string title;
    std::string line;
    std::string button;  // empty without a button
    EmptyAction action = EmptyAction::none;

    bool operator==(const EmptyState&) const = default;
};

EmptyState emptyState(const std::string& search, bool filterActive, Period period);

}  // namespace tovrel
