#pragma once

#include <optional>

#include "app/model/app_traffic.h"
#include "app/model/map_view.h"

namespace tovrel {

// Where an app's latest burst of data went.
enum class LatestPlace { home, away };

// `away` as soon as one counted entry has no code or one outside the EEA under `view`; `home`
// when every counted entry is in the EEA; none when nothing counts (LOCAL and entries of 0
// bytes or fewer are skipped).
std::optional<LatestPlace> latestPlace(const DestinationSent& latest, MapView view);

}  // namespace tovrel
