/*
 * Turns the system's time-zone setting into a country code. The zone name is read from the path
 * that the time-zone link points to, not from the contents of a zone file. It is then looked up in
 * a fixed table, first as a whole and then by its last path part. Every failure on the way, be it
 * no link, an unreadable one or an unknown zone, ends in the same fallback country, so callers get
 * a code in any case.
 */
#include "core/dimensions/home_country.h"

#include <array>
#include <system_error>

namespace tovrel {
namespace {

// Used for a missing, empty or blank zone as well as for one the table can't place.
constexpr std::string_view kFallbackCountry = "DE";
// Bounds the walk along chained links; a loop of links ends here too.
constexpr int kMaxLinkHops = 16;

// clang-format off
constexpr std::array<TimeZoneEntry, 99> kZones{{
    {"Europe/Amsterdam", "NL"},
    {"Europe/Andorra", "AD"},
    {"Europe/Athens", "GR"},
    {"Europe/Belgrade", "RS"},
    {"Europe/Berlin", "DE"},
    {"Europe/Bratislava", "SK"},
    {"Europe/Brussels", "BE"},
    {"Europe/Bucharest", "RO"},
    {"Europe/Budapest", "HU"},
    {"Europe/Busingen", "DE"},
    {"Europe/Chisinau", "MD"},
    {"Europe/Copenhagen", "DK"},
    {"Europe/Dublin", "IE"},
    {"Europe/Gibraltar", "GI"},
    {"Europe/Guernsey", "GG"},
    {"Europe/Helsinki", "FI"},
    {"Europe/Isle_of_Man", "IM"},
    {"Europe/Istanbul", "TR"},
    {"Europe/Jersey", "JE"},
    {"Europe/Kaliningrad", "RU"},
    {"Europe/Kyiv", "UA"},
    {"Europe/Kiev", "UA"},
    {"Europe/Lisbon", "PT"},
    {"Europe/Ljubljana", "SI"},
    {"Europe/London", "GB"},
    {"Europe/Luxembourg", "LU"},
    {"Europe/Madrid", "ES"},
    {"Europe/Malta", "MT"},
    {"Europe/Mariehamn", "AX"},
    {"Europe/Minsk", "BY"},
    {"Europe/Monaco", "MC"},
    {"Europe/Moscow", "RU"},
    {"Europe/Oslo", "NO"},
    {"Europe/Paris", "FR"},
    {"Europe/Podgorica", "ME"},
    {"Europe/Prague", "CZ"},
    {"Europe/Riga", "LV"},
    {"Europe/Rome", "IT"},
    {"Europe/Samara", "RU"},
    {"Europe/San_Marino", "SM"},
    {"Europe/Sarajevo", "BA"},
    {"Europe/Saratov", "RU"},
    {"Europe/Simferopol", "UA"},
    {"Europe/Skopje", "MK"},
    {"Europe/Sofia", "BG"},
    {"Europe/Stockholm", "SE"},
    {"Europe/Tallinn", "EE"},
    {"Europe/Tirane", "AL"},
    {"Europe/Ulyanovsk", "RU"},
    {"Europe/Uzhgorod", "UA"},
    {"Europe/Vaduz", "LI"},
    {"Europe/Vatican", "VA"},
    {"Europe/Vienna", "AT"},
    {"Europe/Vilnius", "LT"},
    {"Europe/Volgograd", "RU"},
    {"Europe/Warsaw", "PL"},
    {"Europe/Zagreb", "HR"},
    {"Europe/Zaporozhye", "UA"},
    {"Europe/Zurich", "CH"},
    {"Atlantic/Canary", "ES"},
    {"Atlantic/Faroe", "FO"},
    {"Atlantic/Madeira", "PT"},
    {"Atlantic/Azores", "PT"},
    {"Atlantic/Reykjavik", "IS"},
    {"Arctic/Longyearbyen", "SJ"},
    {"America/New_York", "US"},
    {"America/Chicago", "US"},
    {"America/Denver", "US"},
    {"America/Los_Angeles", "US"},
    {"America/Phoenix", "US"},
    {"America/Anchorage", "US"},
    {"Pacific/Honolulu", "US"},
    {"America/Toronto", "CA"},
    {"America/Vancouver", "CA"},
    {"America/Mexico_City", "MX"},
    {"America/Sao_Paulo", "BR"},
    {"America/Buenos_Aires", "AR"},
    {"America/Argentina/Buenos_Aires", "AR"},
    {"Asia/Tokyo", "JP"},
    {"Asia/Seoul", "KR"},
    {"Asia/Shanghai", "CN"},
    {"Asia/Hong_Kong", "HK"},
    {"Asia/Singapore", "SG"},
    {"Asia/Kolkata", "IN"},
    {"Asia/Calcutta", "IN"},
    {"Asia/Dubai", "AE"},
    {"Asia/Jerusalem", "IL"},
    {"Asia/Tel_Aviv", "IL"},
    {"Asia/Tbilisi", "GE"},
    {"Asia/Yerevan", "AM"},
    {"Africa/Cairo", "EG"},
    {"Africa/Johannesburg", "ZA"},
    {"Africa/Lagos", "NG"},
    {"Africa/Nairobi", "KE"},
    {"Africa/Casablanca", "MA"},
    {"Australia/Sydney", "AU"},
    {"Australia/Melbourne", "AU"},
    {"Australia/Perth", "AU"},
    {"Pacific/Auckland", "NZ"},
}};
// clang-format on

std::string_view lastPart(std::string_view name) {
    // Cuts at the last slash, so "America/Argentina/Buenos_Aires" gives "Buenos_Aires" and a name
    // without a slash stays whole.
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kBlanks);
    // Without this check a text of blanks alone would reach substr with npos as its start, which
    // throws.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::span<const TimeZoneEntry> timeZoneTable() { return kZones; }

std::string homeCountryFromTimeZone(std::optional<std::string_view> zone) {
    if (!zone || zone->empty()) {
        return std::string(kFallbackCountry);
    }
    // A zone of blanks alone becomes empty here. It matches no entry in either pass and falls
    // through to the fallback.
    const std::string_view name = trimmed(*zone);
    for (const auto& entry : kZones) {
        if (entry.zone == name) {
            return std::string(entry.country);
        }
    }
    // The second pass ignores the region prefix: "posix/Europe/Berlin" has no entry of its own,
    // but its "Berlin" matches "Europe/Berlin" and gives "DE". It must come after the exact pass,
    // so that a full name wins over an earlier entry that merely shares its city. Both comparisons
    // are case-sensitive.
    const std::string_view city = lastPart(name);
    for (const auto& entry : kZones) {
        if (lastPart(entry.zone) == city) {
            return std::string(entry.country);
        }
    }
    return std::string(kFallbackCountry);
}

std::optional<std::string> systemTimeZone(const std::filesystem::path& link) {
    constexpr std::string_view kMarker = "zoneinfo/";
    std::filesystem::path current = link;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        // A regular file, a missing path and a failed status call all end the walk here, since the
        // error overload returns false instead of throwing.
        if (!std::filesystem::is_symlink(current, error)) {
            return std::nullopt;
        }
        // Reads one hop only. Resolving the whole chain at once would lose the name in an
        // intermediate link.
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) {
            return std::nullopt;
        }
        const std::string text = target.string();
        const auto at = text.find(kMarker);
        if (at != std::string::npos) {
            return text.substr(at + kMarker.size());
        }
        // A relative target counts from the folder of its link, not from the working directory:
        // "tz/current" read from /etc/localtime becomes /etc/tz/current.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return std::nullopt;
}

std::string systemHomeCountry(const std::filesystem::path& link) {
    // The string needs a name of its own, because the view passed on the next line points into it.
    const auto zone = systemTimeZone(link);
    return homeCountryFromTimeZone(zone ? std::optional<std::string_view>(*zone) : std::nullopt);
}

}  // namespace tovrel
