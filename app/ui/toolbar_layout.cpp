/*
 * Computes the toolbar's regions from its measures, working inwards from the fixed-width tools.
 * The view switch is placed next, and the gaps and the title's bounds are derived from where it
 * ends up, so the order of the steps matters.
 */
#include "app/ui/toolbar_layout.h"

#include <algorithm>

namespace tovrel {

const SlotBox& ToolbarLayout::slot(ToolbarSlot which) const {
    switch (which) {
        case ToolbarSlot::leftGap:
            return leftGap;
        case ToolbarSlot::viewSwitch:
            return viewSwitch;
        case ToolbarSlot::rightGap:
            return rightGap;
        case ToolbarSlot::tools:
            return tools;
        case ToolbarSlot::title:
            return title;
    }
    // Reached only by a value outside the enumerators.
    return title;
}

ToolbarLayout layoutToolbar(const ToolbarMeasures& m) {
    const double w = m.width;
    const double h = m.height;
    const double s = m.sidebarWidth;
    const double toolsX = w - kToolbarToolsWidth;
    ToolbarLayout layout;

    layout.tools = {toolsX, 0, kToolbarToolsWidth, h};

    // When the tools reach into the sidebar the span is negative: the switch gets no width and
    // its x falls left of the sidebar edge, which leaves both gaps empty.
    const double span = toolsX - s;
    const double switchWidth = std::min(m.viewSwitchWidth, std::max(0.0, span));
    const double switchHeight = std::min(m.viewSwitchHeight, h);
    // With width 1000, sidebar 200 and a switch of 200, toolsX is 680 and span 480, so the switch
    // starts at 340 and both gaps are 140 wide.
    const double switchX = s + (span - switchWidth) / 2;
    layout.viewSwitch = {switchX, (h - switchHeight) / 2, switchWidth, switchHeight};

    layout.leftGap = {s, 0, std::max(0.0, switchX - s), h};
    const double switchRight = layout.viewSwitch.right();
    layout.rightGap = {switchRight, 0, std::max(0.0, toolsX - switchRight), h};

    layout.titleMaxWidth = std::max(0.0, switchX - kTitleSwitchGap);
    // Capped by the maximum because std::clamp requires its lower bound not to exceed the upper
    // one.
    layout.titleMinWidth = std::min(s, layout.titleMaxWidth);
    const double titleWidth = std::clamp(m.titleWidth, layout.titleMinWidth, layout.titleMaxWidth);
    const double titleHeight = std::min(m.titleHeight, h);
    layout.title = {0, (h - titleHeight) / 2, titleWidth, titleHeight};
    return layout;
}

}  // namespace tovrel
