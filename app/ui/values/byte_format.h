#pragma once

#include <cstdint>
#include <string>

namespace tovrel {

// "1023 B", "1.5 KB", "953.7 MB", up to TB: one decimal, steps of 1024, the step decided
// before rounding (so 1048575 is "1024.0 KB").
std::string formatBytes(int64_t bytes);

// The app rows' short figures: "999 B", "9.9 KB", "10 KB", up to PB; a unit steps up from
// 999.5 so that no figure has four digits.
std::string compactBytes(int64_t bytes);

// The share of `part` in `whole` with two decimals, "33.33%"; "0.00%" when either is not
// above 0; "<0.01%" for a share below 0.005%.
std::string sharePercent(int64_t part, int64_t whole);

}  // namespace tovrel
