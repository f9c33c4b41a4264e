#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/model/traffic_filter.h"

namespace tovrel {

// The search text trimmed, in lower case and split at runs of white space.
std::vector<std::string> searchTerms(std::string_view text);

// The records that pass `filter` under `view` and match every search term, in list order.
// Returns `list` itself when there is no term and the filter is empty.
//
// A term of one or two characters matches a text that starts with it, a longer one a text that
// contains it. A term matches the app name, or any destination with traffic by its operator
// name, the names of its server and operator countries, or (two characters) either code.
TrafficList searchAndFilter(const TrafficList& list, std::string_view text,
                            const TrafficFilter& filter, MapView view);

}  // namespace tovrel
