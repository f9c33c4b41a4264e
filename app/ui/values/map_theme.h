#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "app/ui/values/argb.h"

namespace tovrel {

// The node label font of the map.
struct MapLabelStyle {
    std::string_view family;  // a literal, so themes stay constants
    double size = 0;          // points
    int weight = 400;
    Argb colour = 0;

    bool operator==(const MapLabelStyle&) const = default;
};

// Colours and sizes of every map layer.
struct MapTheme {
    Argb ocean;         // sea, map background, country table background
    Argb land;          // countries outside the home region
    Argb homeLand;      // home-region countries, the legend's home band
    Argb outline;       // country outlines, country table lines
    Argb arc;           // neither highlighted nor under a selection
    Argb arcActive;     // highlighted arcs
    Argb arcMuted;      // arcs outside the selection
    Argb outColor;      // data out: pulses, legend swatch, table figures
    Argb inColor;       // data in
    Argb homeNode;      // origin marker, home and EEA nodes, table dots
    Argb foreignNode;   // foreign nodes, table dots
    Argb panel;         // legend and map button background
    Argb panelBorder;   // map button border
    Argb panelText;     // caption, home band text, button texts and icons
    Argb panelTextDim;  // legend texts, zoom icons, hover label
    MapLabelStyle labelStyle;
    double outPulseRadius;
    double inPulseRadius;

    bool operator==(const MapTheme&) const = default;

    static const MapTheme& light();
    static const MapTheme& dark();
};

}  // namespace tovrel

template <>
struct std::hash<tovrel::MapTheme> {
    std::size_t operator()(const tovrel::MapTheme& theme) const noexcept;
};
