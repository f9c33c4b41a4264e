#pragma once

#include <array>
#include <string_view>

namespace tovrel {

// Light or dark appearance, or follow the system.
enum class ThemeMode { system, light, dark };
// Whether the map's pulses move; `system` follows the reduce-motion setting.
enum class MapMotion { system, always, never };
// How many days of history are kept.
enum class Retention { days7, days30 };
// What an app row shows.
enum class RowShows { both, numbers, bars };

// Members in declaration order: the order in which a stored name is looked up.
inline constexpr std::array<ThemeMode, 3> kThemeModes{ThemeMode::system, ThemeMode::light,
                                                      ThemeMode::dark};
inline constexpr std::array<MapMotion, 3> kMapMotions{MapMotion::system, MapMotion::always,
                                                      MapMotion::never};
inline constexpr std::array<Retention, 2> kRetentions{Retention::days7, Retention::days30};
inline constexpr std::array<RowShows, 3> kRowShows{RowShows::both, RowShows::numbers,
                                                   RowShows::bars};

// The member names that settings.json stores: "system", "days7", "numbers", ...
std::string_view name(ThemeMode mode);
std::string_view name(MapMotion motion);
std::string_view name(Retention retention);
std::string_view name(RowShows rowShows);

// The texts the settings panel shows: "System", "Always", "7 days", "Bars", ...
std::string_view label(ThemeMode mode);
std::string_view label(MapMotion motion);
std::string_view label(Retention retention);
std::string_view label(RowShows rowShows);

// 7 or 30.
int days(Retention retention);

}  // namespace tovrel
