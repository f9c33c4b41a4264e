/*
 * Checks which optional columns a sidebar width has room for and where the parts of app rows,
 * operator rows and the header then sit. Whether numbers and bars are shown is handed to the
 * layout functions as two flags. Rows and header have to be laid out with the same width and
 * flags, or their columns no longer line up.
 */
#include <gtest/gtest.h>

#include "app/ui/state/column_fit.h"
#include "app/ui/state/row_layout.h"

namespace tovrel {
namespace {

TEST(ColumnFit, NumbersComeFirstAndBarsTakeWhatRemains) {
    struct Case {
        double width;
        bool numbersAllowed;
        bool barsAllowed;
        ColumnFit expected;
    };
    // The room is the width less 280. Numbers need 116 and bars 56, so 452 leaves 172 for both and
    // 451 loses the bars. At 395 the room of 115 is too small for the numbers, and the bars come
    // back alone until 336, where exactly 56 is left.
    const std::vector<Case> cases{
        {452, true, true, {true, true}},  // room 172 = 116 + 56
        {451, true, true, {true, false}},
        {396, true, true, {true, false}},  // room exactly 116
        {395, true, true, {false, true}},
        {336, true, true, {false, true}},  // the narrowest sidebar
        {335, true, true, {false, false}},
        {600, false, true, {false, true}},
        {600, true, false, {true, false}},
        {395, false, false, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(columnFit(c.width, c.numbersAllowed, c.barsAllowed), c.expected);
    }
}

TEST(RowLayout, AppRowPartsSitInTheirColumnsAndTheNameTakesTheRest) {
    // The columns are placed from the right edge: the menu button ends at 436, 16 short of 452,
    // and the chip ends at 414 where the button begins. The name gets what is left, from 72 to
    // 152, which is 10 before the meter at 162.
    const RowLayout row = layoutAppRow(452, 44, true, true);
    EXPECT_EQ(row.chevron, (RowBox{16, 9, 16, 26}));
    EXPECT_EQ(row.tile, (RowBox{36, 9, 26, 26}));
    EXPECT_EQ(row.menuButton, (RowBox{414, 9, 22, 26}));
    EXPECT_EQ(row.chip, (RowBox{334, 10, 80, 24}));
    EXPECT_EQ(row.receivedFigure, (RowBox{274, 11, 50, 22}));
    EXPECT_EQ(row.sentFigure, (RowBox{218, 11, 50, 22}));
    EXPECT_EQ(row.meter, (RowBox{162, 8, 46, 28}));
    EXPECT_EQ(row.name, (RowBox{72, 0, 80, 44}));  // the least name width at this fit

    const RowLayout bare = layoutAppRow(336, 44, false, false);
    // A column that is switched off has width 0 and gives its place to the name, which now ends 10
    // before the chip at 336 − 118 = 218.
    EXPECT_EQ(bare.meter.width, 0);
    EXPECT_EQ(bare.sentFigure.width, 0);
    EXPECT_EQ(bare.name.right(), 208);
}

TEST(RowLayout, OperatorRowsAndTheHeaderLineUpWithTheAppRows) {
    const RowLayout app = layoutAppRow(500, 44, true, true);
    const RowLayout op = layoutOperatorRow(500, 30, true, true);
    EXPECT_EQ(op.name.x, 72);
    EXPECT_EQ(op.name.right(), app.name.right());  // the meter's place stays empty
    EXPECT_EQ(op.meter.width, 0);
    EXPECT_EQ(op.menuButton.width, 0);
    EXPECT_EQ(op.sentFigure.x, app.sentFigure.x);
    EXPECT_EQ(op.chip.x, app.chip.x);

    const HeaderLayout header = layoutHeader(500, 26, true, true);
    EXPECT_EQ(header.now.x, app.meter.x);
    EXPECT_EQ(header.out.x, app.sentFigure.x);
    EXPECT_EQ(header.in.x, app.receivedFigure.x);
    EXPECT_EQ(header.sentTo.x, app.chip.x);
    EXPECT_EQ(header.label.right(), app.meter.x - 10);
    EXPECT_EQ(layoutHeader(336, 26, false, false).label.right(), 208);
}

}  // namespace
}  // namespace tovrel
