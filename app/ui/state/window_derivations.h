#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "app/model/app_traffic.h"
#include "app/model/local_splits.h"
#include "app/ui/state/window_view_state.h"

namespace tovrel {

// What the window shows on one rebuild, derived from the on-screen list (the period or
// range, after the show-local choice), the live list and the view state. Lists are shared;
// an unchanged list is the input object itself.
struct WindowDerivation {
    TrafficList visible;  // searched and filtered
    // The selection that counts for this rebuild; none while its app (or the app's operator)
    // is not on screen. The view state keeps its fields either way.
    std::optional<std::string> effectiveApp;
    std::optional<std::string> effectiveOperator;
    TrafficList mapVisible;  // with an operator selected, the app split at it
    TrafficList mapLive;
    std::optional<std::string> selectedId;  // the app id, or its operator row id
    TrafficList paneVisible;                // reduced to the selected id, if any
    TrafficList paneLive;
    std::optional<std::string> selectionLabel;
    int64_t totalSent = 0;  // over non-local destinations of paneVisible
    int64_t totalReceived = 0;
};

WindowDerivation deriveWindow(const TrafficList& onScreen, const TrafficList& live,
                              const WindowViewState& state);
// The same, totalling through `splits`, which a window keeps from one rebuild to the next.
WindowDerivation deriveWindow(const TrafficList& onScreen, const TrafficList& live,
                              const WindowViewState& state, LocalSplits& splits);

// The apps the daily bars cover: the selected app alone; none (every app) while neither
// search nor filter narrows; otherwise the on-screen apps that pass them.
std::optional<std::set<std::string>> barsApps(const TrafficList& onScreen,
                                              const WindowViewState& state);

}  // namespace tovrel
