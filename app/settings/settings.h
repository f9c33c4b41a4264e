#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/settings/settings_choices.h"

namespace tovrel {

// The fields a copy replaces; an unset field keeps the current value:
// `settings.copyWith({.showLocal = true})`.
struct SettingsChanges {
    std::optional<ThemeMode> themeMode = std::nullopt;
    std::optional<MapMotion> mapMotion = std::nullopt;
    std::optional<Retention> retention = std::nullopt;
    std::optional<std::set<std::string>> blockedApps = std::nullopt;
    std::optional<bool> showLocal = std::nullopt;
    std::optional<double> sidebarWidth = std::nullopt;
    std::optional<RowShows> rowShows = std::nullopt;
};

// The user's choices, one immutable value; a change is a new record handed to SettingsStore.
struct Settings {
    static constexpr double kDefaultSidebarWidth = 480.0;
    static constexpr double kMinSidebarWidth = 336.0;
    static constexpr double kMaxSidebarWidth = 600.0;
    static constexpr int kFileVersion = 1;

    ThemeMode themeMode = ThemeMode::system;
    MapMotion mapMotion = MapMotion::always;
    Retention retention = Retention::days30;
    std::set<std::string> blockedApps;  // app ids; a set, so equality ignores order
    bool showLocal = false;
    double sidebarWidth = kDefaultSidebarWidth;  // pixels; a NaN width equals nothing
    RowShows rowShows = RowShows::both;

    bool operator==(const Settings&) const = default;

    // The record a settings.json object describes. A "version" other than 1 gives the
    // defaults; a bad value gives that field's default and the rest is still read.
    static Settings fromJson(const nlohmann::ordered_json& json);
    // The object settings.json holds, keys in file order, blocked apps sorted.
    nlohmann::ordered_json toJson() const;

    Settings copyWith(const SettingsChanges& changes) const;

    // 480 for NaN, else the width clamped to 336..600.
    static double clampSidebar(double width);
    // The widest app list a window of this width allows: width - 320 - 340, clamped to 336..600.
    static double sidebarLimitFor(double windowWidth);
};

}  // namespace tovrel

template <>
struct std::hash<tovrel::Settings> {
    std::size_t operator()(const tovrel::Settings& settings) const noexcept;
};
