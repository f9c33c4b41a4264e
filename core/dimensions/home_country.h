#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tovrel {

struct TimeZoneEntry {
    std::string_view zone;
    std::string_view country;
};

// The 99 known IANA zones and their countries. The order decides which entry a zone from
// another region prefix falls back to, so it is fixed.
std::span<const TimeZoneEntry> timeZoneTable();

// The home country for a time-zone name; "DE" when nothing fits. Never empty.
std::string homeCountryFromTimeZone(std::optional<std::string_view> zone);

// The zone name that the time-zone link names, such as "Europe/Berlin" for a link to
// /usr/share/zoneinfo/Europe/Berlin; nullopt when it is not a link into a zoneinfo folder.
// Chained links are followed until one names a zoneinfo path, so the name the user chose wins
// over the file it finally aliases.
std::optional<std::string> systemTimeZone(const std::filesystem::path& link = "/etc/localtime");

// homeCountryFromTimeZone(systemTimeZone(link)).
std::string systemHomeCountry(const std::filesystem::path& link = "/etc/localtime");

}  // namespace tovrel
