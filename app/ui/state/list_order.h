#pragma once

#include <optional>
#include <string_view>

namespace tovrel {

// The app list's sortable columns, in header order.
enum class SortColumn { out, inbound, sentTo };

// How the app list is ordered. No column is the default order, most active first.
struct ListOrder {
    std::optional<SortColumn> column;
    bool descending = true;

    // The order after a tap on a column's head: its own column flips direction; another
    // column starts largest first.
    ListOrder tapped(SortColumn tappedColumn) const;

    bool operator==(const ListOrder&) const = default;
};

}  // namespace tovrel
