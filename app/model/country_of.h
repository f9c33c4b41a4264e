#pragma once

#include <optional>
#include <string>

#include "app/model/map_view.h"
#include "app/model/traffic_destination.h"

namespace tovrel {

// The country a destination counts under in a view: the operatorCc by jurisdiction; the
// serverCc by location, where "LOCAL" and "??" give none.
std::optional<std::string> countryOf(const TrafficDestination& destination, MapView view);

}  // namespace tovrel
