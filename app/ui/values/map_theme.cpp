/*
 * Holds the light and dark map palettes as compile-time constants and hands them out by reference,
 * so callers share one object per variant for the whole run. The hash covers each field that the
 * defaulted equality compares, so a theme can be a key in unordered containers. A field added to
 * the struct joins the equality by itself but has to be added to the hash by hand; until then,
 * themes differing only in that field collide.
 */
#include "app/ui/values/map_theme.h"

namespace tovrel {
namespace {

constexpr std::string_view kLabelFamily = "Barlow Semi Condensed";

constexpr MapTheme kLight{
    .ocean = 0xFFE4EDF5,
    .land = 0xFFFAFCFD,
    .homeLand = 0xFFB4D0EE,
    .outline = 0xFFDCE4EC,
    .arc = 0x66516984,
    .arcActive = 0xFF1B3450,
    .arcMuted = 0x1F516984,
    .outColor = 0xFF9E5C0A,
    .inColor = 0xFF0A6F69,
    .homeNode = 0xFF226B3C,
    .foreignNode = 0xFF9E2540,
    .panel = 0xE6F4F7FB,
    .panelBorder = 0xFFAFBDCC,
    .panelText = 0xFF16263A,
    .panelTextDim = 0xFF4C607A,
    .labelStyle = {kLabelFamily, 10, 600, 0xFF3A4E64},
    .outPulseRadius = 14,
    .inPulseRadius = 10,
};

constexpr MapTheme kDark{
    .ocean = 0xFF0B1520,
    .land = 0xFF18273A,
    .homeLand = 0xFF23405F,
    .outline = 0xFF2A3B4E,
    .arc = 0x664E6075,
    .arcActive = 0xFFCFE0F0,
    .arcMuted = 0x1A4E6075,
    .outColor = 0xFFF4A93B,
    .inColor = 0xFF3CC6BC,
    .homeNode = 0xFF7FCF84,
    .foreignNode = 0xFFD96F86,
    .panel = 0xCC111D2A,
    .panelBorder = 0xFF3A4C60,
    .panelText = 0xFFE7EEF5,
    .panelTextDim = 0xFF9FB0C2,
    .labelStyle = {kLabelFamily, 10, 600, 0xFF9FB0C2},
    .outPulseRadius = 14,
    .inPulseRadius = 10,
};

}  // namespace

const MapTheme& MapTheme::light() { return kLight; }
const MapTheme& MapTheme::dark() { return kDark; }

}  // namespace tovrel

std::size_t std::hash<tovrel::MapTheme>::operator()(const tovrel::MapTheme& t) const noexcept {
    std::size_t seed = 0;
    // Each step depends on the seed so far, so two colours swapped between roles normally give
    // another hash. Unsigned arithmetic wraps, so overflow here is well defined.
    auto add = [&seed](std::size_t value) {
        seed ^= value + static_cast<std::size_t>(0x9e3779b97f4a7c15ULL) + (seed << 6) + (seed >> 2);
    };
    // +0.0 and -0.0 compare equal, so sizes are hashed after adding 0.0, which folds them.
    auto real = [](double value) { return std::hash<double>{}(value + 0.0); };
    for (const tovrel::Argb colour : {t.ocean, t.land, t.homeLand, t.outline, t.arc, t.arcActive,
                                      t.arcMuted, t.outColor, t.inColor, t.homeNode, t.foreignNode,
                                      t.panel, t.panelBorder, t.panelText, t.panelTextDim}) {
        add(colour);
    }
    // Hashes the characters and not the pointer, in line with how string_view compares.
    add(std::hash<std::string_view>{}(t.labelStyle.family));
    add(real(t.labelStyle.size));
    add(static_cast<std::size_t>(t.labelStyle.weight));
    add(t.labelStyle.colour);
    add(real(t.outPulseRadius));
    add(real(t.inPulseRadius));
    return seed;
}
