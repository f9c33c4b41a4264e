#pragma once

#include <nlohmann/json.hpp>

#include "core/mmdb/mmdb_value.h"

namespace tovrel {

// A decoded database value as JSON, map keys in file order. Big unsigned integers become
// numbers when they fit 64 bits and decimal texts otherwise; byte arrays lists of numbers.
nlohmann::ordered_json toJson(const MmdbValue& value);

}  // namespace tovrel
