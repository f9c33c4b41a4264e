#pragma once

namespace tovrel {

// A rectangle in the toolbar's own coordinates, in logical pixels.
struct SlotBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    bool operator==(const SlotBox&) const = default;
};

// The toolbar's five regions.
enum class ToolbarSlot { leftGap, viewSwitch, rightGap, tools, title };

inline constexpr double kToolbarHeight = 52;
inline constexpr double kToolbarToolsWidth = 320;
inline constexpr double kTitleSwitchGap = 12;

// What the layout needs to know: the toolbar's size, the sidebar width, and the natural sizes of
// the view switch and of the title.
struct ToolbarMeasures {
    double width = 0;
    double height = kToolbarHeight;
    double sidebarWidth = 0;
    double viewSwitchWidth = 0;
    double viewSwitchHeight = 0;
    double titleWidth = 0;
    double titleHeight = 0;
};

struct ToolbarLayout {
    SlotBox leftGap;
    SlotBox viewSwitch;
    SlotBox rightGap;
    SlotBox tools;
    SlotBox title;
    // The bounds that the title's width was held to.
    double titleMinWidth = 0;
    double titleMaxWidth = 0;

    const SlotBox& slot(ToolbarSlot which) const;
    bool operator==(const ToolbarLayout&) const = default;
};

// Places the tools at the right end, centres the view switch over the map area between the
// sidebar and the tools, fills the space on both sides of it with the drag gaps, and lets the
// title at the left end reach no closer than 12 pixels to the switch.
ToolbarLayout layoutToolbar(const ToolbarMeasures& m);

}  // namespace tovrel
