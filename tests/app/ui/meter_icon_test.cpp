/*
 * Checks where the parts of a six-bar meter icon fall at four pixel sizes. The external part of a
 * column sits directly on top of its home part, and the two together fill at most the column's
 * track. Part heights are compared with the first column's track, so the same expectations serve
 * every size.
 */
#include "app/ui/meter_icon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tovrel {
namespace {

TEST(MeterIconSlots, StackHomeUnderExternalOnWholePixelsInsideTheIcon) {
    MeterPicture picture;
    picture.bars = {{{1.0, 0.0, false},
                     {0.5, 0.5, true},
                     {0.0, 0.25, false},
                     {0.0, 0.0, false},
                     {0.7, 0.6, false},  // more than the whole: cut to the top
                     {-1.0, 2.0, false}}};
    for (int side : {16, 22, 24, 44}) {
        SCOPED_TRACE(side);
        const auto columns = meterIconSlots(picture, side);
        const double full = columns[0].track.height();
        EXPECT_EQ(columns[0].home.height(), full);
        EXPECT_EQ(columns[0].external.height(), 0);
        // Half a track need not be a whole number of pixels, so one pixel either way is allowed;
        // full and empty bars must match exactly.
        EXPECT_NEAR(columns[1].home.height(), full / 2, 1);
        EXPECT_EQ(columns[1].external.bottom(), columns[1].home.top());
        EXPECT_TRUE(columns[1].dominated);
        EXPECT_EQ(columns[3].home.height() + columns[3].external.height(), 0);
        EXPECT_EQ(columns[4].home.height() + columns[4].external.height(), full);
        EXPECT_EQ(columns[5].external.height(), full);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QRectF& track = columns[i].track;
            EXPECT_GE(track.left(), 0);
            EXPECT_LE(track.right(), side);
            EXPECT_GE(track.top(), 2);  // room for a cap
            EXPECT_LE(track.bottom(), side);
            EXPECT_EQ(track.left(), std::floor(track.left()));
            // Strictly greater, so neighbouring tracks keep a gap even in the 16 pixel icon.
            if (i > 0) {
                EXPECT_GT(track.left(), columns[i - 1].track.right());
            }
        }
    }
}

}  // namespace
}  // namespace tovrel
