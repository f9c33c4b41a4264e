/*
 * Works out the sidebar's width, through a drag from start to end, and the history strip's height
 * from the window's height.
 */
#include "app/ui/state/window_layout.h"

#include <algorithm>

#include "app/settings/settings.h"

namespace tovrel {

double sidebarWidth(const WindowViewState& state, double savedWidth) {
    return std::min(state.sidebarDrag.value_or(savedWidth), state.sidebarLimit);
}

void sidebarDragStarted(WindowViewState& state, double currentWidth, double x) {
    state.dragStartWidth = currentWidth;
    state.dragStartX = x;
}

void sidebarDragMoved(WindowViewState& state, double x) {
    // Measured from the drag's start, not the last move, so clamping adds no drift: started at 300
    // with x 310, a pointer at 350 asks for 340.
    const double width = Settings::clampSidebar(state.dragStartWidth + (x - state.dragStartX));
    state.sidebarDrag = std::min(width, state.sidebarLimit);
}

std::optional<double> sidebarDragEnded(WindowViewState& state) {
    std::optional<double> saved = state.sidebarDrag;
    state.sidebarDrag.reset();
    return saved;
}

int historyStripHeight(double windowHeight) {
    if (windowHeight >= 900) return 164;
    if (windowHeight >= 760) return 130;
    return 104;
}

}  // namespace tovrel
