#pragma once

#include <optional>
#include <string>

#include "app/history/history_range.h"
#include "app/history/period.h"
#include "app/model/map_view.h"
#include "app/model/traffic_filter.h"
#include "app/ui/state/list_order.h"

namespace tovrel {

// What the update check found: a release newer than the running one.
struct NewerRelease {
    std::string version;
    std::string downloadUrl;

    bool operator==(const NewerRelease&) const = default;
};

// What the window does after a callback changed its view state. Every change rebuilds;
// `bars` also recomputes the daily bars, `refresh` asks the history for the list again.
enum class AfterChange { rebuild, bars, refresh };

// The interaction half of the main window's state: selection, search, filter, period, panes,
// sidebar drag and banners. Callbacks of the panes change it through the members below, each
// returning what has to be recomputed; the window owns one instance for its whole life.
struct WindowViewState {
    Period period = Period::all;
    std::optional<HistoryRange> range;
    std::string search;
    TrafficFilter filter;
    ListOrder order;  // of the app list
    std::optional<std::string> selectedApp;
    std::optional<std::string> selectedOperator;  // counts only together with selectedApp
    std::optional<std::string> hovered;           // the map key under the pointer
    bool tableView = false;
    MapView listView = MapView::location;
    std::optional<double> sidebarDrag;  // the width while the edge is dragged
    double dragStartWidth = 0;
    double dragStartX = 0;
    double sidebarLimit = 600;
    std::optional<std::string> message;
    std::optional<NewerRelease> newer;

    AfterChange searchChanged(std::string text);
    AfterChange searchCleared();
    AfterChange filterChosen(TrafficFilter chosen);
    AfterChange filterCleared();
    AfterChange orderChosen(ListOrder chosen);
    // The app list passes none when the tapped row was already selected.
    AfterChange appRowTapped(std::optional<std::string> appId);
    AfterChange operatorRowTapped(std::string appId, std::string operatorName);
    AfterChange periodChosen(Period chosen);
    AfterChange rangePicked(std::optional<HistoryRange> picked);
    AfterChange selectionCleared();
    AfterChange mapHovered(std::optional<std::string> key);
    // `busiestApp` is the busiest app at the key in the visible list, if any.
    AfterChange mapClicked(std::string key, std::optional<std::string> busiestApp);
    AfterChange tableToggled();
    AfterChange showOnly(std::string appId);
};

}  // namespace tovrel
