#pragma once

#include <array>
#include <string_view>

namespace tovrel {

// The home region of every split: the 27 EU member states, then Iceland, Liechtenstein and
// Norway. Switzerland and the United Kingdom are outside it.
inline constexpr std::array<std::string_view, 30> eeaCountries{
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT",
    "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO",
};

// True when the upper-case ISO code names an EEA country.
bool isEeaCountry(std::string_view code);

}  // namespace tovrel
