/*
 * Converts Settings to and from JSON, makes changed copies, bounds the sidebar width and hashes a
 * record. Reading passes a version gate first and then takes the fields independently, so one bad
 * value cannot spoil the others. Enum names are written with name() and recognised by comparing
 * with name() again, which keeps both directions in step. The hash has to agree with the defaulted
 * equality, so it treats the set and signed zero specially.
 */
#include "app/settings/settings.h"

#include <algorithm>
#include <cmath>

namespace tovrel {
namespace {

using Json = nlohmann::ordered_json;

// The first member whose name equals the stored text; `fallback` for anything else.
template <typename Enum, std::size_t N>
Enum enumOr(const std::array<Enum, N>& members, const Json* stored, Enum fallback) {
    if (stored == nullptr || !stored->is_string()) return fallback;
    const auto& text = stored->get_ref<const std::string&>();
    for (const Enum member : members) {
        if (name(member) == text) return member;
    }
    return fallback;
}

// The pointer refers into `object` and is valid only while that object lives unchanged; null means
// the key is absent.
const Json* field(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool isNumberEqualTo(const Json* value, int expected) {
    // Comparing as double accepts both 1 and 1.0, while the string "1" is refused.
    return value != nullptr && value->is_number() && value->get<double>() == expected;
}

}  // namespace

Settings Settings::fromJson(const Json& json) {
    Settings s;
    if (!json.is_object() || !isNumberEqualTo(field(json, "version"), kFileVersion)) return s;

    s.themeMode = enumOr(kThemeModes, field(json, "themeMode"), ThemeMode::system);
    s.mapMotion = enumOr(kMapMotions, field(json, "mapMotion"), MapMotion::always);
    // A missing value, 30 and an unsupported number such as 14 all give 30 days.
    s.retention =
        isNumberEqualTo(field(json, "retentionDays"), 7) ? Retention::days7 : Retention::days30;
    if (const Json* blocked = field(json, "blockedApps"); blocked && blocked->is_array()) {
        for (const auto& element : *blocked) {
            // Elements that are not strings are skipped, and duplicates collapse in the set.
            if (element.is_string()) s.blockedApps.insert(element.get<std::string>());
        }
    }
    if (const Json* local = field(json, "showLocal")) {
        s.showLocal = local->is_boolean() && local->get<bool>();
    }
    if (const Json* width = field(json, "sidebarWidth"); width && width->is_number()) {
        // A stored 100 becomes 336 and 900 becomes 600, so a hand-edited file cannot give an
        // unusable width.
        s.sidebarWidth = clampSidebar(width->get<double>());
    }
    s.rowShows = enumOr(kRowShows, field(json, "rowShows"), RowShows::both);
    return s;
}

Json Settings::toJson() const {
    Json json = Json::object();
    json["version"] = kFileVersion;
    json["themeMode"] = name(themeMode);
    json["mapMotion"] = name(mapMotion);
    json["retentionDays"] = days(retention);
    Json blocked = Json::array();
    for (const auto& id : blockedApps) blocked.push_back(id);  // std::set: already ascending
    json["blockedApps"] = std::move(blocked);
    json["showLocal"] = showLocal;
    json["sidebarWidth"] = sidebarWidth;
    json["rowShows"] = name(rowShows);
    return json;
}

Settings Settings::copyWith(const SettingsChanges& c) const {
    Settings s = *this;
    if (c.themeMode) s.themeMode = *c.themeMode;
    if (c.mapMotion) s.mapMotion = *c.mapMotion;
    if (c.retention) s.retention = *c.retention;
    // An empty set here clears the blocked apps; an unset one keeps them.
    if (c.blockedApps) s.blockedApps = *c.blockedApps;
    if (c.showLocal) s.showLocal = *c.showLocal;
    if (c.sidebarWidth) s.sidebarWidth = *c.sidebarWidth;
    if (c.rowShows) s.rowShows = *c.rowShows;
    return s;
}

double Settings::clampSidebar(double width) {
    // NaN is caught first because std::clamp would not bring it into range, and a record holding
    // NaN does not equal even itself.
    if (std::isnan(width)) return kDefaultSidebarWidth;
    return std::clamp(width, kMinSidebarWidth, kMaxSidebarWidth);
}

double Settings::sidebarLimitFor(double windowWidth) {
    // A window of 1000 leaves 340, which stands; 1440 leaves 780, cut to 600; 900 leaves 240,
    // raised to 336.
    const double limit = windowWidth - 320.0 - 340.0;
    if (std::isnan(limit)) return kMinSidebarWidth;
    return std::clamp(limit, kMinSidebarWidth, kMaxSidebarWidth);
}

}  // namespace tovrel

std::size_t std::hash<tovrel::Settings>::operator()(const tovrel::Settings& s) const noexcept {
    auto mix = [](std::size_t seed, std::size_t value) {
        // The result depends on the seed so far, so the order of the calls below matters. Equal
        // values in different fields therefore contribute differently.
        return seed ^ (value + static_cast<std::size_t>(0x9e3779b97f4a7c15ULL) + (seed << 6) +
                       (seed >> 2));
    };
    // Summing member hashes keeps the set's contribution independent of order.
    std::size_t blocked = 0;
    for (const auto& id : s.blockedApps) blocked += std::hash<std::string>{}(id);
    // +0.0 and -0.0 are equal widths, so they must hash alike.
    const double width = s.sidebarWidth == 0.0 ? 0.0 : s.sidebarWidth;

    // A field added to Settings should be mixed in here too; leaving it out would stay correct but
    // make more records collide.
    std::size_t seed = static_cast<std::size_t>(s.themeMode);
    seed = mix(seed, static_cast<std::size_t>(s.mapMotion));
    seed = mix(seed, static_cast<std::size_t>(s.retention));
    seed = mix(seed, blocked);
    seed = mix(seed, std::hash<bool>{}(s.showLocal));
    seed = mix(seed, std::hash<double>{}(width));
    seed = mix(seed, static_cast<std::size_t>(s.rowShows));
    return seed;
}
