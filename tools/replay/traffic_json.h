#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "app/model/app_traffic.h"

namespace tovrel {

// One traffic record as JSON, every field by its own name; per-destination maps become lists
// of objects in the record's order.
nlohmann::ordered_json toJson(const AppTraffic& traffic);
nlohmann::ordered_json toJson(const std::vector<AppTraffic>& list);

}  // namespace tovrel
