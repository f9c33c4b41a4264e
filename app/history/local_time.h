#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovrel {

// Local calendar arithmetic through the C library's time zone (the TZ environment variable or
// the system's zone), so daylight-saving changes follow the calendar rather than 24-hour steps.

// The local date and time of `ms` as "2025-03-14T09:26:53".
std::string localIsoSeconds(int64_t ms);

// Local midnight of each of the `days` calendar days that end with the day of `nowMs`, oldest
// first. Empty when `days` is not positive.
std::vector<int64_t> localDayStarts(int64_t nowMs, int days);

}  // namespace tovrel
