#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/model/app_traffic.h"
#include "tests/app/model/traffic_records.h"
#include "tests/support/temp_folder.h"
#include "tests/support/time_zone.h"

namespace tovrel::testing {

// 2025-03-14T09:26:53.000Z, a Friday.
inline constexpr int64_t kFriday = 1'741'944'413'000;

}  // namespace tovrel::testing
