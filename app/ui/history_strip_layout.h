#pragma once

#include "app/ui/pane_box.h"

namespace tovrel {

inline constexpr double kStripRightColumn = 176;
inline constexpr double kStripCompactBelow = 130;

// What the strip's layout depends on: its size, the width of its left column (the sidebar's),
// and the sizes of the texts that do not wrap.
struct HistoryStripMeasures {
    double width = 0;
    double height = 0;
    double leftWidth = 0;
    double titleHeight = 0;
    double captionHeight = 0;
    double valueHeight = 0;
    double pillWidth = 0;
    double pillHeight = 0;
    double phraseHeight = 0;
};

struct HistoryStripLayout {
    bool compact = false;
    PaneBox title;
    PaneBox sentence;  // the room the totals sentence may fill
    PaneBox sentCaption;
    PaneBox sentValue;
    PaneBox receivedCaption;
    PaneBox receivedValue;
    PaneBox bars;
    PaneBox pill;
    PaneBox phrase;

    bool operator==(const HistoryStripLayout&) const = default;
};

// The left column (title, sentence, the two totals at its foot), the bars in the middle and the
// right column (the live pill over the phrase, right-aligned and centred vertically). Below 130
// pixels the strip is compact: smaller margins.
HistoryStripLayout layoutHistoryStrip(const HistoryStripMeasures& m);

}  // namespace tovrel
