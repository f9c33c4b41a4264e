/*
 * Maps the settings choices to text and numbers through switches and two-way tests. The theme,
 * motion and row names are matched against stored text when settings are read, so renaming one
 * makes older files fall back to that field's default. The switches have no default case, which
 * lets a compiler warn when a new member is not handled. The return after a switch covers a value
 * outside the enum.
 */
#include "app/settings/settings_choices.h"

namespace tovrel {

std::string_view name(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::system:
            return "system";
        case ThemeMode::light:
            return "light";
        case ThemeMode::dark:
            return "dark";
    }
    return "system";
}

std::string_view name(MapMotion motion) {
    switch (motion) {
        case MapMotion::system:
            return "system";
        case MapMotion::always:
            return "always";
        case MapMotion::never:
            return "never";
    }
    // The same choice as the default in Settings, so an invalid value reads as an unset one.
    return "always";
}

// The settings file stores days() for retention, not this name.
std::string_view name(Retention retention) {
    return retention == Retention::days7 ? "days7" : "days30";
}

std::string_view name(RowShows rowShows) {
    switch (rowShows) {
        case RowShows::both:
            return "both";
        case RowShows::numbers:
            return "numbers";
        case RowShows::bars:
            return "bars";
    }
    return "both";
}

std::string_view label(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::system:
            return "System";
        case ThemeMode::light:
            return "Light";
        case ThemeMode::dark:
            return "Dark";
    }
    return "System";
}

std::string_view label(MapMotion motion) {
    switch (motion) {
        case MapMotion::system:
            return "System";
        case MapMotion::always:
            return "Always";
        case MapMotion::never:
            return "Never";
    }
    return "Always";
}

std::string_view label(Retention retention) {
    return retention == Retention::days7 ? "7 days" : "30 days";
}

std::string_view label(RowShows rowShows) {
    switch (rowShows) {
        case RowShows::both:
            return "Both";
        case RowShows::numbers:
            return "Numbers";
        case RowShows::bars:
            return "Bars";
    }
    return "Both";
}

// Settings::toJson writes this number as "retentionDays", and fromJson recognises the 7, so the
// two must change together.
int days(Retention retention) { return retention == Retention::days7 ? 7 : 30; }

}  // namespace tovrel
