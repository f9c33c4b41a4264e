#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/history/history_range.h"
#include "app/history/period.h"
#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/ui/state/list_order.h"

namespace tovrel {

// Changes when the picked range or the show-local choice changes: the list then re-sorts.
struct ListChangeToken {
    std::optional<HistoryRange> range;
    bool showLocal = false;

    bool operator==(const ListChangeToken&) const = default;
};

// What a sort depends on.
struct SortInputs {
    ListOrder order;
    Period period = Period::all;
    ListChangeToken token;
    MapView view = MapView::location;
    std::string search;
    bool filterActive = false;

    bool operator==(const SortInputs&) const = default;
};

// The app list's steady order. It re-sorts at once when search or filter change, never while
// a row menu is open, when the order, period, token (or, for "sent to", the view) change, and
// otherwise by default order at most once a second while the pointer is off the rows. Between
// re-sorts the frozen order only grows: newcomers join at the bottom, quiet apps keep their
// place and are skipped.
class RowOrder {
  public:
    static constexpr int64_t kResortEveryMs = 1000;

    // One rebuild: re-sorts when due and returns the indices of the records shown, in order.
    std::vector<std::size_t> update(const std::vector<AppTraffic>& records,
                                    const SortInputs& inputs, int64_t nowMs, bool hovering);

    // The row menu of `appId` opened, or (none) the open menu closed.
    void setMenu(std::optional<std::string> appId);
    const std::optional<std::string>& menuApp() const { return m_menuApp; }

    const std::vector<std::string>& frozen() const { return m_frozen; }
    // Whether the last update re-sorted.
    bool resorted() const { return m_resorted; }

  private:
    bool due(const std::vector<AppTraffic>& records, const SortInputs& inputs, int64_t nowMs,
             bool hovering);

    std::vector<std::string> m_frozen;
    std::optional<SortInputs> m_last;
    std::optional<int64_t> m_lastSortMs;
    std::optional<std::string> m_menuApp;
    bool m_resorted = false;
};

}  // namespace tovrel
