#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/menu_bar/latest_send.h"
#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/model/summary.h"
#include "app/ui/values/tovrel_theme.h"

namespace tovrel {

// What the menu-bar item draws, self-contained: keys in the order the native side documents
// ("latestCountry" ... "controlBorder"), colours as non-negative ARGB integers.
using MenuBarPayload = nlohmann::ordered_json;

// Six slot maps of the whole computer: "home" and "external" on one scale whose tallest slot
// reaches 1, and "dominated" when one country outside the EEA holds more than half of a slot.
nlohmann::ordered_json balanceBars(const std::vector<AppTraffic>& liveList);

// Six slot maps of one app, "out" and "in" on one shared scale.
nlohmann::ordered_json bars(const AppTraffic& app);

// The bytes sent by jurisdiction class, in the order EEA, US, other, unmapped, classes without
// bytes left out: "fraction" and "argb". Empty when nothing left the computer.
nlohmann::ordered_json split(const Summary& summary, const TovrelTheme& theme);

// The whole payload. `blockedIds` are the app ids shown as blocked; `liveList` the latest
// list of the feed; `summary` that of the traffic on screen with the live list; `view` the
// view the window's lists use.
MenuBarPayload menuBarPayload(const std::set<std::string>& blockedIds,
                              const std::optional<LatestSend>& latest,
                              const std::vector<AppTraffic>& liveList, const Summary& summary,
                              const TovrelTheme& theme, MapView view);

}  // namespace tovrel
