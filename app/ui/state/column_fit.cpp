/*
 * Takes the fixed widths off the list first, so a column that is not allowed leaves its room to
 * the next.
 */
#include "app/ui/state/column_fit.h"

namespace tovrel {

ColumnFit columnFit(double listWidth, bool numbersAllowed, bool barsAllowed) {
    const double room = listWidth - 200 - 80;
    ColumnFit fit;
    fit.numbers = numbersAllowed && room >= kFiguresColumnWidth;
    // At width 400 the room is 120: the figures leave 4, too little for the meter, which would fit
    // without them.
    const double left = fit.numbers ? room - kFiguresColumnWidth : room;
    fit.bars = barsAllowed && left >= kMeterColumnWidth;
    return fit;
}

}  // namespace tovrel
