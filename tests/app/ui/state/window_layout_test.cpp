/*
 * Checks how wide the sidebar is shown, what a sidebar drag saves, and how tall the history strip
 * is. A drag runs through one WindowViewState in order: sidebarDragStarted, sidebarDragMoved,
 * sidebarDragEnded. sidebarWidth reads the same state in between, so the shown and the saved width
 * can be compared.
 */
#include "app/ui/state/window_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovrel {
namespace {

TEST(WindowLayout, SidebarShowsTheDragOrTheSavedWidthCappedAtTheLimit) {
    WindowViewState state;
    state.sidebarLimit = 340;
    EXPECT_EQ(sidebarWidth(state, 480), 340);
    state.sidebarLimit = 600;
    EXPECT_EQ(sidebarWidth(state, 480), 480);
    state.sidebarDrag = 512;
    EXPECT_EQ(sidebarWidth(state, 480), 512);
}

TEST(WindowLayout, DragIsClampedThenCappedAndSavesTheShownValue) {
    // The limit cases add the move to the start width: 480 + 400 = 880 is cut to 600 or 540, and
    // 400 - 200 = 200 is raised to 336. A NaN start must come out as 480.
    const struct {
        const char* name;
        double limit;
        double startWidth;
        double moveBy;
        double shown;
    } cases[] = {
        {"within bounds", 600, 480, 20, 500},
        {"past the maximum", 600, 480, 400, 600},
        {"past a smaller window limit", 540, 480, 400, 540},
        {"below the minimum", 600, 400, -200, 336},
        {"not a number", 600, std::numeric_limits<double>::quiet_NaN(), 10, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowViewState state;
        state.sidebarLimit = c.limit;
        sidebarDragStarted(state, c.startWidth, 700);
        sidebarDragMoved(state, 700 + c.moveBy);
        EXPECT_EQ(sidebarWidth(state, 480), c.shown);
        EXPECT_EQ(sidebarDragEnded(state), c.shown);
        EXPECT_FALSE(state.sidebarDrag);
    }
}

TEST(WindowLayout, DragThatNeverMovedSavesNothing) {
    WindowViewState state;
    sidebarDragStarted(state, 480, 100);
    EXPECT_EQ(sidebarDragEnded(state), std::nullopt);
}

TEST(WindowLayout, HistoryStripHeightFollowsTheWindowHeight) {
    // Each bound belongs to the taller strip: 759 still gives 104, 760 gives 130.
    const struct {
        double height;
        int strip;
    } cases[] = {{600, 104}, {759, 104}, {760, 130}, {899, 130}, {900, 164}, {1400, 164}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(historyStripHeight(c.height), c.strip);
    }
}

}  // namespace
}  // namespace tovrel
