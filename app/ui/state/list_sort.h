#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/ui/state/list_order.h"

namespace tovrel {

// A record's sort key under `order`: its rate by default, bytes out or in for those columns,
// and for "sent to" a rank from its chip (local 0, home 1, mixed 3 − share, external 3 + share),
// none when it has no chip.
std::optional<double> sortKey(const AppTraffic& record, const ListOrder& order, MapView view);

// The ids of the records that moved any bytes, in the order's sequence: keyless records last
// whatever the direction, equal keys by name in character-code order.
std::vector<std::string> sortedIds(const std::vector<AppTraffic>& records, const ListOrder& order,
                                   MapView view);

}  // namespace tovrel
