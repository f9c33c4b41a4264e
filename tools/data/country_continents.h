#pragma once

#include <optional>
#include <string_view>

namespace tovrel {

struct Continent {
    std::string_view code;  // AF, AN, AS, EU, NA, OC, SA
    std::string_view name;  // "Africa", "Antarctica", "Asia", "Europe", "North America", ...
};

// The continent of an ISO 3166-1 alpha-2 country code, as the IPinfo Lite schema names it;
// nullopt for codes that are not countries.
std::optional<Continent> continentOf(std::string_view countryCode);

}  // namespace tovrel
