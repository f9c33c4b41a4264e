#include "app/ui/toolbar_layout.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(ToolbarLayout, CentresTheViewSwitchOverTheMapArea) {
    const ToolbarLayout l = layoutToolbar({.width = 1200,
                                           .height = 52,
                                           .sidebarWidth = 400,
                                           .viewSwitchWidth = 200,
                                           .viewSwitchHeight = 30,
                                           .titleWidth = 150,
                                           .titleHeight = 34});
    EXPECT_EQ(l.tools, (SlotBox{880, 0, 320, 52}));
    // Centred in the 480 pixels between x = 400 and x = 880.
    EXPECT_EQ(l.viewSwitch, (SlotBox{540, 11, 200, 30}));
    EXPECT_EQ(l.leftGap, (SlotBox{400, 0, 140, 52}));
    EXPECT_EQ(l.rightGap, (SlotBox{740, 0, 140, 52}));
    // The title may not reach closer than 12 pixels to the switch, and is held at least as wide
    // as the sidebar.
    EXPECT_EQ(l.titleMaxWidth, 528);
    EXPECT_EQ(l.titleMinWidth, 400);
    EXPECT_EQ(l.title, (SlotBox{0, 9, 400, 34}));
}

TEST(ToolbarLayout, HoldsTheTitleBetweenItsBounds) {
    // A 200-pixel switch in a 1200-pixel toolbar sits at x = (S + 680) / 2.
    const struct {
        double sidebar, title, expected;
    } cases[] = {
        {100, 150, 150},  // natural width between the sidebar width and 390 - 12
        {100, 80, 100},   // grows to the sidebar width
        {300, 700, 478},  // capped 12 pixels short of the switch at x = 490
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const ToolbarLayout l = layoutToolbar({.width = 1200,
                                               .sidebarWidth = c.sidebar,
                                               .viewSwitchWidth = 200,
                                               .viewSwitchHeight = 30,
                                               .titleWidth = c.title,
                                               .titleHeight = 34});
        ASSERT_EQ(l.viewSwitch.x, (c.sidebar + 680) / 2);
        EXPECT_EQ(l.title.width, c.expected);
    }
}

TEST(ToolbarLayout, NarrowWindowLeavesNoRoomForTheSwitchOrTheGaps) {
    // The tools reach into the sidebar: W - 320 < S.
    const ToolbarLayout l = layoutToolbar({.width = 600,
                                           .sidebarWidth = 400,
                                           .viewSwitchWidth = 200,
                                           .viewSwitchHeight = 30,
                                           .titleWidth = 150,
                                           .titleHeight = 34});
    EXPECT_EQ(l.tools.x, 280);
    EXPECT_EQ(l.viewSwitch.width, 0);
    EXPECT_EQ(l.leftGap.width, 0);
    EXPECT_EQ(l.rightGap.width, 0);
    // The switch sits at x = 400 + (280 - 400) / 2 = 340, so the title may be 328 wide at most.
    EXPECT_EQ(l.titleMaxWidth, 328);
    EXPECT_EQ(l.title.width, 328);

    // A switch wider than the map area is squeezed to it.
    const ToolbarLayout squeezed = layoutToolbar(
        {.width = 800, .sidebarWidth = 400, .viewSwitchWidth = 200, .viewSwitchHeight = 30});
    EXPECT_EQ(squeezed.viewSwitch, (SlotBox{400, 11, 80, 30}));
    EXPECT_EQ(squeezed.leftGap.width, 0);
    EXPECT_EQ(squeezed.rightGap.width, 0);
}

}  // namespace
}  // namespace tovrel
