#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tovrel {

// The spans of history that can be put on screen, in menu order.
enum class Period { all, days30, week, days3, hours24, hours5, hour, minutes10, minutes2 };

inline constexpr std::array<Period, 9> kPeriods{
    Period::all,    Period::days30, Period::week,      Period::days3,    Period::hours24,
    Period::hours5, Period::hour,   Period::minutes10, Period::minutes2,
};

// The menu text, e.g. "Last 24 Hours".
std::string_view label(Period period);

// Length in milliseconds; none for `all`, which covers everything kept.
std::optional<int64_t> duration(Period period);

}  // namespace tovrel
