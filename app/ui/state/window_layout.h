#pragma once

#include <optional>

#include "app/ui/state/window_view_state.h"

namespace tovrel {

// The summary pane's fixed width, in logical pixels.
inline constexpr double kSummaryWidth = 320;
// The least width the centre pane keeps beside the sidebar and the summary pane.
inline constexpr double kCentreMinWidth = 340;
// The window is never smaller than the narrowest sidebar, the centre's least width and the
// summary pane side by side, so no pane and not the view switch over the centre disappears; nor
// lower than the toolbar, a compact strip and room for the list and a banner or two.
inline constexpr double kWindowMinWidth = 336 + kCentreMinWidth + kSummaryWidth;
inline constexpr double kWindowMinHeight = 600;

// The sidebar as drawn: the dragged width while a drag runs, else the saved one, never above
// the state's limit.
double sidebarWidth(const WindowViewState& state, double savedWidth);

// The sidebar handle's drag. `x` is the pointer in window coordinates.
void sidebarDragStarted(WindowViewState& state, double currentWidth, double x);
void sidebarDragMoved(WindowViewState& state, double x);
// Ends (or cancels) a drag; the width to save, or none when the edge never moved.
std::optional<double> sidebarDragEnded(WindowViewState& state);

// The history strip's height for a window this tall: 164, 130 or 104 pixels.
int historyStripHeight(double windowHeight);

}  // namespace tovrel
