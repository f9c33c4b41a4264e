/*
 * Checks how arcs and their traffic rates become moving pulse sprites. ArcGeometry turns a rate
 * into an intensity and a spacing and measures arc lengths; PulseBuffer::fill uses rates and
 * lengths to choose how many sprites to write, where and how large. The buffer keeps phases,
 * measured lengths and storage between fills, so several tests fill one buffer repeatedly and
 * depend on the order of those calls.
 */
#include "map/pulse_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map/arc_geometry.h"

namespace tovrel {
namespace {

// A straight arc along x of `length` layout pixels (control on the chord).
ResolvedArc straight(const std::string& id, double length, double outRate, double inRate = 0) {
    ResolvedArc arc;
    arc.id = id;
    arc.from = {0, 0};
    arc.control = {length / 2, 0};
    arc.to = {length, 0};
    arc.outRate = outRate;
    arc.inRate = inRate;
    return arc;
}

// Each call makes a new list object, even for equal arcs. A test that needs the same list in two
// fills has to keep the returned pointer.
ArcList listOf(std::vector<ResolvedArc> arcs) {
    return std::make_shared<const std::vector<ResolvedArc>>(std::move(arcs));
}

// Sprite centres of the last fill, in layout pixels.
std::vector<MapPoint> centres(const PulseBuffer& buffer, double spriteSize) {
    std::vector<MapPoint> points;
    for (std::size_t i = 0; i < buffer.count(); ++i) {
        // Each sprite takes four floats: the scale, a zero, then x and y of its top left corner.
        // Only the first count() sprites belong to the last fill, as the storage can be larger.
        const float* t = buffer.transforms().data() + i * 4;
        // The sprite image is spriteSize times the ratio wide, so a scale of 0.325 with size 28
        // draws 0.325 * 56 = 18.2 layout pixels.
        const double side = t[0] * spriteSize * 2;  // spriteRatio 2
        points.push_back({t[2] + side / 2, t[3] + side / 2});
    }
    return points;
}

TEST(ArcGeometry, IntensityAndSpacing) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double rate, intensity, spacing;
    };
    // Intensity is logarithmic between 512 and 8388608, with 0 and 1 beyond them, so the geometric
    // mean of the two gives 0.5. Spacing falls linearly with it from 900 to 80: 900 - 0.5 * 820 =
    // 490. A rate of zero or less has infinite spacing, meaning no pulses.
    for (const Case& c : std::vector<Case>{{-1, 0, inf},
                                           {0, 0, inf},
                                           {100, 0, 900},
                                           {512, 0, 900},
                                           {std::sqrt(512.0 * 8388608), 0.5, 490},
                                           {8388608, 1, 80},
                                           {1e12, 1, 80}}) {
        SCOPED_TRACE(c.rate);
        EXPECT_NEAR(ArcGeometry::intensity(c.rate), c.intensity, 1e-12);
        // Infinity minus infinity is not a number and fits no tolerance, so infinite spacing is
        // compared exactly.
        if (std::isinf(c.spacing)) {
            EXPECT_EQ(ArcGeometry::pulseSpacingFor(c.rate), c.spacing);
        } else {
            EXPECT_NEAR(ArcGeometry::pulseSpacingFor(c.rate), c.spacing, 1e-9);
        }
    }
}

TEST(ArcGeometry, MeasureFillsACumulativeTable) {
    // The -1 entries show which cells measure leaves alone. From offset 3 it writes 25 running
    // lengths, cells 3 to 27, so cells 2 and 28 must keep their mark.
    std::vector<float> table(30, -1);
    EXPECT_NEAR(ArcGeometry::measure({0, 0}, {120, 0}, {240, 0}, table, 3), 240, 1e-9);
    EXPECT_EQ(table[2], -1);
    EXPECT_EQ(table[3], 0);
    EXPECT_NEAR(table[3 + 12], 120, 1e-4);
    EXPECT_NEAR(table[3 + 24], 240, 1e-4);
    EXPECT_EQ(table[28], -1);
    // A curved arc is longer than its chord.
    EXPECT_GT(ArcGeometry::measure({0, 0}, {50, -50}, {100, 0}, table, 0), 100);
}

TEST(PulseBuffer, CountsFollowRateAndLength) {
    struct Case {
        const char* name;
        double rate, length;
        int count;
    };
    // The count is the length divided by the spacing, rounded, with at least 1 for a positive rate
    // and at most 64. At full rate 800 / 80 gives 10, while 10000 / 80 = 125 is cut to 64.
    for (const Case& c : std::vector<Case>{
             {"no traffic", 0, 900, 0},
             {"quiet arc one pulse", 512, 900, 1},
             {"short quiet arc still one", 100, 10, 1},
             {"full rate capped at 64", 8388608, 10000, 64},
             {"full rate", 8388608, 800, 10},
             {"halves round away from zero", 8388608, 200, 3},  // 2.5 pulses
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PulseBuffer::pulseCountFor(c.rate, c.length), c.count);
    }
}

TEST(PulseBuffer, StillPulsesSitAtTheFixedPhaseWithTheQuietSize) {
    PulseBuffer buffer;
    const ArcList arcs = listOf({straight("DE", 900, 512), straight("US", 900, 0)});
    // After the list come the direction (true for outbound), whether pulses stand still, the time
    // in seconds, the sprite size, its pixel ratio and the map scale. The US arc has no outbound
    // rate and so adds no sprite.
    buffer.fill(arcs, true, true, 5, 28, 2, 1);
    ASSERT_EQ(buffer.count(), 1u);
    const float* t = buffer.transforms().data();
    EXPECT_FLOAT_EQ(t[0], 0.65f / 2);  // size factor 0.65 over the sprite ratio
    EXPECT_EQ(t[1], 0);
    const MapPoint centre = centres(buffer, 28)[0];
    EXPECT_NEAR(centre.x, 0.42 * 900, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    const float* r = buffer.rects().data();
    EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{0, 0, 56, 56}));
    EXPECT_TRUE(buffer.phases().empty());  // still: nothing runs

    // Inbound pulses run from the node back: the same phase sits at the other end.
    buffer.fill(listOf({straight("DE", 900, 0, 512)}), false, true, 5, 28, 2, 1);
    ASSERT_EQ(buffer.count(), 1u);
    // 1 - 0.42 = 0.58 of the way from the origin.
    EXPECT_NEAR(centres(buffer, 28)[0].x, 0.58 * 900, 1e-3);
}

TEST(PulseBuffer, PhasesAdvanceAtLiveSpeedWithTheStepClamped) {
    const ArcList arcs = listOf({straight("DE", 1700, 1000)});
    struct Case {
        const char* name;
        std::vector<double> times;
        double advance;  // of the phase, from the first fill
    };
    // Pulses travel 170 layout pixels a second, and the phase is the share of the arc covered: 170
    // * 0.1 / 1700 = 0.01. A step counts for at most 0.25 seconds, so a long pause causes no jump,
    // and a clock that runs backwards moves nothing.
    for (const Case& c :
         std::vector<Case>{{"a tenth of a second", {10, 10.1}, 170 * 0.1 / 1700},
                           {"three seconds count as a quarter", {10, 13}, 170 * 0.25 / 1700},
                           {"a clock that restarts", {10, 0}, 0}}) {
        SCOPED_TRACE(c.name);
        PulseBuffer buffer;
        buffer.fill(arcs, true, false, c.times[0], 28, 2, 1);
        // The first fill only sets the starting phase, which depends on the arc's id; its time is
        // the base for the next step.
        EXPECT_DOUBLE_EQ(buffer.phases().at("DE"), PulseBuffer::initialPhase("DE"));
        buffer.fill(arcs, true, false, c.times[1], 28, 2, 1);
        // The phase wraps at 1, so the expected value must wrap too.
        const double expected = std::fmod(PulseBuffer::initialPhase("DE") + c.advance, 1.0);
        EXPECT_NEAR(buffer.phases().at("DE"), expected, 1e-12);
    }
}

TEST(PulseBuffer, ShortArcsSkipPulsesPastTheirEnd) {
    // 100 pixels spaced as 170 at full rate: round(170 / 80) = 2 pulses, phase 0.42:
    // distances 71.4 and 156.4; only the first lies on the arc.
    PulseBuffer buffer;
    // The pulses share the 170 pixels evenly, so the second one follows 170 / 2 = 85 pixels after
    // the first and falls beyond the arc's end at 100.
    buffer.fill(listOf({straight("DE", 100, 8388608)}), true, true, 0, 28, 2, 1);
    ASSERT_EQ(buffer.count(), 1u);
    EXPECT_NEAR(centres(buffer, 28)[0].x, 71.4, 1e-3);
    EXPECT_FLOAT_EQ(buffer.transforms()[0], 1.8f / 2);  // full size
}

TEST(PulseBuffer, StorageGrowsByDoublingAndLengthsFollowListAndScale) {
    PulseBuffer buffer;
    EXPECT_EQ(buffer.capacity(), 256u);
    std::vector<ResolvedArc> many;
    for (int i = 0; i < 5; ++i)
        many.push_back(straight(std::string("A").append(std::to_string(i)), 10000, 8388608));
    // Kept in a variable because the same list is filled again below at another scale.
    const ArcList arcs = listOf(many);
    buffer.fill(arcs, true, true, 0, 28, 2, 1);  // 5 × 64 = 320 pulses
    EXPECT_EQ(buffer.count(), 320u);
    EXPECT_EQ(buffer.capacity(), 512u);
    buffer.fill(listOf({straight("B", 900, 512)}), true, true, 0, 28, 2, 1);
    EXPECT_EQ(buffer.capacity(), 512u);  // never shrinks

    // The same list at another scale is measured again; a new list with the same content too.
    buffer.fill(arcs, true, true, 0, 28, 2, 2);
    // Lengths include the scale: 10000 * 2. A length remembered from the first fill would still
    // read 10000.
    EXPECT_FLOAT_EQ(buffer.lengths()[0], 20000);
    buffer.fill(listOf({straight("C", 300, 512)}), true, true, 0, 28, 2, 2);
    EXPECT_FLOAT_EQ(buffer.lengths()[0], 600);
}

TEST(PulseBuffer, OldPhasesStayUntilTheMapOutgrowsTwiceTheArcsPlusEight) {
    PulseBuffer buffer;
    for (int i = 0; i < 10; ++i) {
        // The pulses must be moving here, since still ones record no phase. Each round brings a
        // new id and leaves the earlier ones behind.
        buffer.fill(listOf({straight("gone" + std::to_string(i), 900, 1000)}), true, false, i, 28,
                    2, 1);
    }
    EXPECT_EQ(buffer.phases().size(), 10u);  // not more than 2 × 1 + 8
    buffer.fill(listOf({straight("kept", 900, 1000)}), true, false, 11, 28, 2, 1);
    // The eleventh id exceeds the limit of 10, so phases of arcs missing from the current list are
    // dropped.
    EXPECT_EQ(buffer.phases().size(), 1u);
    EXPECT_TRUE(buffer.phases().contains("kept"));
}

}  // namespace
}  // namespace tovrel
