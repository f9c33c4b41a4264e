/*
 * Computes where the parts of app rows, operator rows and the column header sit. placeColumns lays
 * out the right-hand columns for both kinds of row, and the header copies its positions from an
 * app row of the same size, so the columns line up. The name or label gets whatever width remains,
 * never less than zero.
 */
#include "app/ui/state/row_layout.h"

#include <algorithm>

namespace tovrel {
namespace {

// Half of the spare height goes above the box: a 24-pixel chip in a 40-pixel row starts at y = 8.
// A box taller than the row gets a negative y.
RowBox centred(double x, double width, double boxHeight, double rowHeight) {
    return {x, (rowHeight - boxHeight) / 2, width, boxHeight};
}

// The right-hand columns, from the right edge leftwards: menu button, chip, figures, meter,
// each but the menu button with a 10-pixel gap on its left. Returns where the name ends.
double placeColumns(RowLayout& layout, double width, double height, bool numbers, bool bars) {
    // Each box is placed from the one to its right. At width 400 with figures and meter, the menu
    // button starts at 362, the chip at 282, the received figure at 222, the sent figure at 166
    // and the meter at 110, and the name ends at 100.
    layout.menuButton = centred(width - kRowSideInset - kMenuButtonWidth, kMenuButtonWidth,
                                kMenuButtonHeight, height);
    layout.chip = centred(layout.menuButton.x - kChipWidth, kChipWidth, kChipHeight, height);
    double right = layout.chip.x - kColumnGap;
    if (numbers) {
        layout.receivedFigure = centred(right - kFigureWidth, kFigureWidth, kFigureHeight, height);
        layout.sentFigure = centred(layout.receivedFigure.x - kFigureGap - kFigureWidth,
                                    kFigureWidth, kFigureHeight, height);
        right = layout.sentFigure.x - kColumnGap;
    }
    if (bars) {
        layout.meter = centred(right - kMeterWidth, kMeterWidth, kMeterHeight, height);
        right = layout.meter.x - kColumnGap;
    }
    return right;
}

}  // namespace

RowLayout layoutAppRow(double width, double height, bool numbers, bool bars) {
    RowLayout layout;
    layout.chevron = centred(kRowSideInset, 16, 26, height);
    layout.tile = centred(layout.chevron.right() + 4, 26, 26, height);
    // The chevron spans 16 to 32 and the tile 36 to 62, so the name starts at 72, the same as
    // kOperatorRowLeftInset.
    const double nameLeft = layout.tile.right() + kColumnGap;
    const double nameRight = placeColumns(layout, width, height, numbers, bars);
    layout.name = {nameLeft, 0, std::max(0.0, nameRight - nameLeft), height};
    return layout;
}

RowLayout layoutOperatorRow(double width, double height, bool numbers, bool bars) {
    RowLayout layout;
    const double nameRight = placeColumns(layout, width, height, numbers, bars);
    layout.name = {kOperatorRowLeftInset, 0, std::max(0.0, nameRight - kOperatorRowLeftInset),
                   height};
    // Cleared only after the name's width is worked out, so the name still stops short of the
    // meter. A zero-width box also makes contains() false for every point.
    layout.meter = {};  // its place stays empty
    layout.menuButton = {};
    return layout;
}

HeaderLayout layoutHeader(double width, double height, bool numbers, bool bars) {
    const RowLayout row = layoutAppRow(width, height, numbers, bars);
    HeaderLayout header;
    header.sentTo = {row.chip.x, 0, row.chip.width, height};
    if (numbers) {
        header.out = {row.sentFigure.x, 0, kFigureWidth, height};
        header.in = {row.receivedFigure.x, 0, kFigureWidth, height};
    }
    if (bars) header.now = {row.meter.x, 0, kMeterWidth, height};
    // The label ends one gap before the leftmost column shown: the meter, else the sent figure,
    // else the chip.
    const double labelRight = (bars      ? header.now.x
                               : numbers ? header.out.x
                                         : header.sentTo.x) -
                              kColumnGap;
    header.label = {kRowSideInset, 0, std::max(0.0, labelRight - kRowSideInset), height};
    return header;
}

}  // namespace tovrel
