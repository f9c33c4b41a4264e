/*
 * Checks the two small indicators of an app row: the meter that mirrors sent and received bars
 * around a middle line, and the dot for the latest send. Bar heights and dot looks are computed
 * from plain numbers. LatestDotFlash alone keeps state between calls, and its value is the
 * progress that latestDotLook() takes as its last argument, from 0 at the start of a flash to 1
 * when settled.
 */
#include <gtest/gtest.h>

#include "app/ui/state/latest_dot_look.h"
#include "app/ui/state/mirror_meter_bars.h"

namespace tovrel {
namespace {

TEST(MirrorMeter, BarHeightsGrowWithTheLogarithmUpToTwoMebibytes) {
    const double half = 28.0 / 2 - 1;
    EXPECT_EQ(meterBarHeight(0, half), 0);
    EXPECT_EQ(meterBarHeight(-4, half), 0);
    // Zero and negative amounts draw nothing, while 512 bytes already give 1.5. From there the
    // height grows to the full 13 at 2097152 and stays there for larger amounts.
    EXPECT_EQ(meterBarHeight(512, half), 1.5);
    EXPECT_GT(meterBarHeight(513, half), 1.5);
    EXPECT_LT(meterBarHeight(513, half), 1.51);
    EXPECT_EQ(meterBarHeight(2097152, half), 13);
    EXPECT_EQ(meterBarHeight(3'000'000, half), 13);
}

TEST(MirrorMeter, SentBarsRiseAboveTheMiddleAndReceivedBarsHangBelow) {
    const auto bars = mirrorMeterBars({0, 3'000'000}, {512}, 46, 28);
    ASSERT_EQ(bars.size(), 2u);
    // Two slots: w = (46 − 2) / 2 = 22.
    EXPECT_EQ(bars[0], (MeterBar{{0, 15, 22, 1.5}, false}));
    // An amount of zero gives no bar, so slot one holds only the received bar and slot two only
    // the sent one. Its x is 22 + 2 = 24, and it fills the upper half from 0 to 13.
    EXPECT_EQ(bars[1], (MeterBar{{24, 0, 22, 13}, true}));
    EXPECT_TRUE(mirrorMeterBars({}, {100}, 46, 28).empty());
}

TEST(LatestDot, FreshForFiveSamplesOfTheFeedClock) {
    // The age must be below 5000 ms: 10'000 − 5001 = 4999 is fresh, 5000 is not. A send time of 0
    // is never fresh, though its age of 3000 would pass, and neither is anything without a clock.
    EXPECT_TRUE(latestIsFresh(5001, 10'000));
    EXPECT_FALSE(latestIsFresh(5000, 10'000));
    EXPECT_FALSE(latestIsFresh(0, 3000));
    EXPECT_FALSE(latestIsFresh(5001, std::nullopt));
}

TEST(LatestDot, LitDotsFlashTowardsWhiteAndSettleStaleOnesAreDarkened) {
    const LatestDotLook settled = latestDotLook(LatestPlace::home, true, 1);
    EXPECT_EQ(settled.fill, 0xFF6BD45Fu);
    EXPECT_TRUE(settled.glow);
    EXPECT_EQ(settled.glowColour >> 24, 115u);  // 0.45 opacity
    EXPECT_EQ(settled.glowBlur, 3);

    const LatestDotLook flash = latestDotLook(LatestPlace::away, true, 0);
    EXPECT_EQ(flash.fill, lerpArgb(0xFFEB445B, 0xFFFFFFFF, 0.35));
    EXPECT_EQ(flash.glowSpread, 1.5);
    EXPECT_EQ(flash.glowBlur, 9);

    const LatestDotLook stale = latestDotLook(LatestPlace::away, false, 0);
    EXPECT_EQ(stale.fill, lerpArgb(0xFFEB445B, 0xFF000000, 0.62));
    EXPECT_FALSE(stale.glow);

    // Half way through its time the curve has covered about 68 % of its way.
    EXPECT_NEAR(cssEaseOut(0.5), 0.6846, 0.001);
    EXPECT_EQ(cssEaseOut(0), 0);
    EXPECT_EQ(cssEaseOut(1), 1);
}

TEST(LatestDot, ANewSendRestartsTheFlashOnlyWhileAnimating) {
    LatestDotFlash flash;
    flash.feed(1000, true, 0);
    EXPECT_EQ(flash.value(0), 1);  // the first inputs are not a new send
    // A changed first argument starts a flash of 800 ms at time 100, so it is half done at 500 and
    // no longer running at exactly 900.
    flash.feed(2000, true, 100);
    EXPECT_EQ(flash.value(100), 0);
    EXPECT_EQ(flash.value(500), 0.5);
    EXPECT_TRUE(flash.running(899));
    EXPECT_FALSE(flash.running(900));
    flash.feed(2000, true, 300);  // same counter: the flash runs on
    EXPECT_EQ(flash.value(500), 0.5);
    // With animation off a new send goes straight to the settled value 1, where an animated one
    // would start at 0.
    flash.feed(3000, false, 600);
    EXPECT_EQ(flash.value(600), 1);
}

}  // namespace
}  // namespace tovrel
