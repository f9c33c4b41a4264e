#pragma once

#include "app/ui/values/argb.h"
#include "app/ui/values/map_theme.h"

namespace tovrel {

// Every colour of the application by role, in a light and a dark variant; views ask for a role
// and the variant decides the value. The Qt layer turns these into QColor.
struct TovrelTheme {
    Argb surface;         // window background; sidebar, summary pane and settings panel
    Argb chrome;          // toolbar and history strip background
    Argb surfaceRaised;   // summary cards, selection banner, hovered toolbar button
    Argb controlFill;     // menus, chips, buttons and the sort chip
    Argb tileFill;        // search field, tracks of two-way switches, rate tiles
    Argb activeSegment;   // the chosen half of a two-way switch
    Argb appTile;         // the icon tile of an app row
    Argb selectionShade;  // days picked on the history strip
    Argb rowSelected;     // the selected row
    Argb rowHover;        // hover overlay of rows
    Argb warningFill;     // warning banners, the status line
    Argb noticeFill;      // notice banners
    Argb noticeText;      // notice banner text, map pane buttons
    Argb border;          // lines between panes, card borders
    Argb hairline;        // separators under rows, list headers and bars
    Argb controlBorder;   // borders of controls, menus and chips
    Argb neutralBorder;   // a jurisdiction chip without jurisdiction
    Argb accent;          // focus ring, selected row bar, selection banner border
    Argb textStrong;      // headings, selected names, chosen segments
    Argb text;            // normal text
    Argb textDim;         // secondary text
    Argb textFaint;       // faint text, captions, small icons
    Argb chipText;        // chip text, the icon in an app tile
    Argb accentOut;       // bytes out; warning text and icons
    Argb accentIn;        // bytes in; positive marks and badges
    Argb homeChip;        // home (EEA) chip background
    Argb home;            // the home region (EEA)
    Argb externalChip;    // external chip background
    Argb external;        // outside the home region
    Argb localChip;       // local chip background
    Argb local;           // never left this computer
    Argb mixedChip;       // mixed chip background
    Argb mixed;           // split between home and abroad
    Argb blocked;         // blocked apps, the Block action
    Argb us;              // US-based operators
    Argb other;           // other operators
    Argb unmapped;        // unmapped traffic
    MapTheme map;

    bool operator==(const TovrelTheme&) const = default;

    static const TovrelTheme& light();
    static const TovrelTheme& dark();

    // Every colour interpolated per channel from this record (t = 0) to `target` (t = 1); the map
    // theme switches whole at t = 0.5. No other record (nullptr) gives this record unchanged.
    TovrelTheme lerp(const TovrelTheme* target, double t) const;
};

}  // namespace tovrel
