/*
 * Pins the light and dark themes to known colours and checks how they behave as values. The shared
 * instances are compared whole with ==, so blending has to give back an endpoint exactly, and map
 * themes have to hash and compare consistently. Country colours are checked against fields of a
 * theme rather than against literals.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <unordered_set>

#include "app/ui/values/jurisdiction_colour.h"
#include "app/ui/values/tovrel_theme.h"

namespace tovrel {
namespace {

TEST(TovrelTheme, SpotValuesOfBothVariants) {
    const TovrelTheme& light = TovrelTheme::light();
    const TovrelTheme& dark = TovrelTheme::dark();
    EXPECT_EQ(light.surface, 0xFFF4F7FBu);
    EXPECT_EQ(dark.surface, 0xFF111D2Au);
    EXPECT_EQ(light.rowHover, 0x0D0B1727u);
    EXPECT_EQ(dark.rowHover, 0x14FFFFFFu);
    EXPECT_EQ(light.unmapped, 0xFFBFC9D5u);
    EXPECT_EQ(dark.unmapped, 0xFF2F3D4Eu);
    EXPECT_EQ(light.us, light.external);
    EXPECT_EQ(dark.us, dark.external);
    EXPECT_EQ(light.map, MapTheme::light());
    EXPECT_EQ(dark.map, MapTheme::dark());
    // Exactly 37 colours precede the map theme.
    constexpr std::size_t align = alignof(MapTheme);
    // Rounds the size of the colours up to the map's alignment: with a 4-byte Argb and 8-byte
    // alignment, 37 colours take 148 bytes and the map begins at 152.
    EXPECT_EQ(offsetof(TovrelTheme, map), (37 * sizeof(Argb) + align - 1) / align * align);
}

TEST(MapTheme, LabelStyleAndHash) {
    const MapTheme& light = MapTheme::light();
    const MapTheme& dark = MapTheme::dark();
    EXPECT_EQ(light.labelStyle, (MapLabelStyle{"Barlow Semi Condensed", 10, 600, 0xFF3A4E64}));
    EXPECT_EQ(dark.labelStyle.colour, 0xFF9FB0C2u);
    EXPECT_EQ(light.outPulseRadius, 14);
    EXPECT_EQ(dark.inPulseRadius, 10);
    EXPECT_EQ(light.panel, 0xE6F4F7FBu);
    EXPECT_EQ(dark.arcMuted, 0x1A4E6075u);
    EXPECT_NE(light, dark);

    MapTheme copy = light;
    EXPECT_EQ(std::hash<MapTheme>{}(copy), std::hash<MapTheme>{}(light));
    copy.labelStyle.weight = 700;
    EXPECT_NE(copy, light);
    // copy differs only in weight, so it is an entry of its own; the second light is a duplicate
    // and is dropped.
    const std::unordered_set<MapTheme> set{light, dark, copy, light};
    EXPECT_EQ(set.size(), 3u);
}

TEST(TovrelTheme, LerpInterpolatesChannelsAndSwitchesMapAtHalf) {
    const TovrelTheme& light = TovrelTheme::light();
    const TovrelTheme& dark = TovrelTheme::dark();
    EXPECT_EQ(light.lerp(nullptr, 0.7), light);
    EXPECT_EQ(light.lerp(&dark, 0.0), light);
    EXPECT_EQ(light.lerp(&dark, 1.0), dark);

    // The map theme is not blended: below 0.5 the start's map is kept whole, from 0.5 on the
    // target's.
    const TovrelTheme before = light.lerp(&dark, 0.49);
    const TovrelTheme after = light.lerp(&dark, 0.5);
    EXPECT_EQ(before.map, light.map);
    EXPECT_EQ(after.map, dark.map);
    // rowHover 0D0B1727 -> 14FFFFFF: each channel half-way, rounded.
    EXPECT_EQ(after.rowHover, 0x11858B93u);
    // A fraction above 1 ends at the target colour and does not overshoot.
    EXPECT_EQ(lerpArgb(0x00000000, 0xFFFFFFFF, 2.0), 0xFFFFFFFFu);
    // Alpha falls from 255 to 191.25, kept as BF; red rises from 0 to 63.75, rounded to 40.
    EXPECT_EQ(lerpArgb(0xFF000000, 0x00FF0000, 0.25), 0xBF400000u);
}

// NO is home like DE while CH is not; a missing country gets the dim text colour, not the external
// one.
TEST(JurisdictionColour, HomeExternalOrDim) {
    const TovrelTheme& theme = TovrelTheme::dark();
    EXPECT_EQ(jurisdictionColour("NO", theme), theme.home);
    EXPECT_EQ(jurisdictionColour("DE", theme), theme.home);
    EXPECT_EQ(jurisdictionColour("CH", theme), theme.external);
    EXPECT_EQ(jurisdictionColour("US", theme), theme.external);
    EXPECT_EQ(jurisdictionColour(std::nullopt, theme), theme.textDim);
}

}  // namespace
}  // namespace tovrel
