#pragma once

#include <array>
#include <string_view>

namespace tovrel {

// Where an app's traffic went, as the filter menu offers it.
enum class DestinationScope { any, outsideEea, eeaOnly, unattributed };

inline constexpr std::array<DestinationScope, 4> kDestinationScopes{
    DestinationScope::any, DestinationScope::outsideEea, DestinationScope::eeaOnly,
    DestinationScope::unattributed};

// "Anywhere", "Outside the EEA", "Inside the EEA only", "Unattributed or local".
std::string_view label(DestinationScope scope);

}  // namespace tovrel
