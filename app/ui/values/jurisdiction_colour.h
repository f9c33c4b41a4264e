#pragma once

#include <optional>
#include <string_view>

#include "app/ui/values/argb.h"
#include "app/ui/values/tovrel_theme.h"

namespace tovrel {

// `textDim` without a code, `home` for an EEA country, `external` for any other.
Argb jurisdictionColour(std::optional<std::string_view> countryCode, const TovrelTheme& theme);

}  // namespace tovrel
