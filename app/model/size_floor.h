#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tovrel {

// How much an app must have moved in the span on screen to be listed.
enum class SizeFloor { any, kb100, mb1 };

inline constexpr std::array<SizeFloor, 3> kSizeFloors{SizeFloor::any, SizeFloor::kb100,
                                                      SizeFloor::mb1};

// "Any amount", "At least 100 kB", "At least 1 MB".
std::string_view label(SizeFloor floor);

// Bytes (sent plus received): 0, 102400, 1048576.
int64_t threshold(SizeFloor floor);

}  // namespace tovrel
