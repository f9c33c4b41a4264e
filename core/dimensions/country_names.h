#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tovrel {

struct CountryNameEntry {
    std::string_view code;
    std::string_view name;
};

// The 251 display names: every ISO 3166-1 alpha-2 code, plus "LOCAL" and "??", sorted by code.
std::span<const CountryNameEntry> countryNameTable();

// The English display name of a country code; an empty text for no code, and the code itself
// when the table does not know it.
std::string countryName(std::optional<std::string_view> code);

}  // namespace tovrel
