/*
 * Chooses a theme colour by country code: dim without a code, home inside the EEA, external
 * otherwise.
 */
#include "app/ui/values/jurisdiction_colour.h"

#include "core/dimensions/eea_countries.h"

namespace tovrel {

Argb jurisdictionColour(std::optional<std::string_view> countryCode, const TovrelTheme& theme) {
    if (!countryCode) return theme.textDim;
    return isEeaCountry(*countryCode) ? theme.home : theme.external;
}

}  // namespace tovrel
