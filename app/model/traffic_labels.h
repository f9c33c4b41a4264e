#pragma once

#include <string_view>

namespace tovrel {

// Pseudo country codes and fixed operator names that every producer and consumer of traffic
// records agrees on.
inline constexpr std::string_view kLocalCc = "LOCAL";  // never left this computer or its network
inline constexpr std::string_view kUnknownCc = "??";   // not located; also the key's null operator
inline constexpr std::string_view kLocalNetworkName = "Local network";
inline constexpr std::string_view kUnknownName = "Unknown";
inline constexpr std::string_view kUnmappedName = "Unmapped";

}  // namespace tovrel
