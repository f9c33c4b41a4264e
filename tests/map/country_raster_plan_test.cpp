/*
 * Checks the decisions behind the rendered country raster: whether the current one can stay as the
 * camera moves, how much margin a new one gets, which countries touch an area, and how a ring is
 * split at the map's seam. The first test plans a raster from nothing, turns that plan into a key
 * with keyFor and hands the key back to planRaster as the current raster.
 */
#include "map/country_raster_plan.h"

#include <gtest/gtest.h>

#include "tests/map/country_file.h"

namespace tovrel {
namespace {

using testing::CountryFile;

const MapSize kView{1000, 600};

RasterKey keyFor(const RasterPlan& plan, const MapTheme& theme = MapTheme::light(),
                 double ratio = 1) {
    // The raster covers the wanted area only as far as the world reaches at this scale, so the key
    // holds the intersection of the two.
    return {plan.scale, theme, ratio, plan.wanted.intersected(worldRect(plan.scale))};
}

TEST(CountryRasterPlan, KeepsOrRendersAsTheViewMoves) {
    const MapCamera camera = MapCamera::fit({-125, 65, -33, 71}, kView, Mercator());
    const RasterPlan first = planRaster(std::nullopt, false, camera, kView, 1, MapTheme::light());
    EXPECT_FALSE(first.keep);
    EXPECT_DOUBLE_EQ(first.scale, camera.scale);
    EXPECT_NEAR(first.visible.width(), 1000, 1e-9);
    EXPECT_NEAR(first.wanted.left, first.visible.left - 450, 1e-9);  // 45 % of 1000
    const RasterKey current = keyFor(first);

    // Camera centres are in world units, so a distance in pixels is divided by the scale: 100 / s
    // moves the view by 100 pixels.
    const double s = camera.scale;
    const MapCamera zoomedIn{camera.center, s * 2};
    const MapCamera zoomedOut{camera.center, s / 2};
    struct Case {
        const char* name;
        bool animating;
        MapCamera camera;
        const MapTheme* theme;
        double ratio;
        bool keep;
        double scale;
    };
    // The raster reaches 450 pixels past the view, so a pan of 100 stays inside and one of 500
    // does not. Zooming in shows a part of the raster, which is good enough until the animation
    // ends. Zooming out by half needs 2000 raster pixels across where at most 1900 exist, so it
    // renders again, still at the old scale because the animation is running.
    const std::vector<Case> cases{
        {"unchanged", false, camera, &MapTheme::light(), 1, true, s},
        {"a small pan", false, camera.copyWith(camera.center + MapPoint{100 / s, 50 / s}),
         &MapTheme::light(), 1, true, s},
        {"a pan past the margin", false, camera.copyWith(camera.center + MapPoint{500 / s, 0}),
         &MapTheme::light(), 1, false, s},
        {"zooming in, running", true, zoomedIn, &MapTheme::light(), 1, true, s},
        {"zooming in, settled", false, zoomedIn, &MapTheme::light(), 1, false, s * 2},
        {"zooming out, running, the view leaves the raster", true, zoomedOut, &MapTheme::light(), 1,
         false, s},
        {"dark theme", false, camera, &MapTheme::dark(), 1, false, s},
        {"another pixel ratio", false, camera, &MapTheme::light(), 2, false, s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same current raster, so their order does not matter.
        const RasterPlan plan =
            planRaster(current, c.animating, c.camera, kView, c.ratio, *c.theme);
        EXPECT_EQ(plan.keep, c.keep);
        EXPECT_DOUBLE_EQ(plan.scale, c.scale);
    }
}

TEST(CountryRasterPlan, MarginStaysBetween64And4096) {
    const RasterPlan tiny =
        planRaster(std::nullopt, false, {{0, 0}, 1000}, {20, 10}, 1, MapTheme::light());
    // 45 % of 20 would be 9, so the lower limit of 64 applies.
    EXPECT_NEAR(tiny.visible.left - tiny.wanted.left, 64, 1e-9);
    const RasterPlan huge =
        planRaster(std::nullopt, false, {{0, 0}, 1000}, {20000, 10}, 1, MapTheme::light());
    // 45 % of 20000 would be 9000, so the upper limit of 4096 applies.
    EXPECT_NEAR(huge.visible.left - huge.wanted.left, 4096, 1e-9);
    // A camera scale of 0 counts as 1.
    const RasterPlan zero =
        planRaster(std::nullopt, false, {{0, 0}, 0}, {100, 50}, 1, MapTheme::light());
    EXPECT_NEAR(zero.visible.width(), 0, 1e-9);
}

TEST(CountryRasterPlan, TouchTestHandlesTheSeamAndWholeTurns) {
    const CountryData data = CountryData::decode(CountryFile::of({
        {"DE", 10, 51, 0, {testing::square(10, 51, 4)}},
        {"FJ",
         178,
         -17,
         0,
         {{{177, -18}, {180, -18}, {180, -16}}, {{-180, -17}, {-179, -16}, {-179, -17}}}},
        {"RU", 100, 60, 0, {{{-180, 65}, {180, 65}, {180, 70}, {-180, 70}}}},
        {"US", -98, 39, 0, {{{-171, 63}, {-168, 63}, {-168, 65}}}},  // across the seam
    }));
    const double s = 1000;
    const Mercator m;
    const MapPoint berlin = m.toWorld(13, 52) * s;
    const MapRect overGermany{berlin.x - 10, berlin.y - 10, berlin.x + 10, berlin.y + 10};
    const MapPoint tokyo = m.toWorld(140, 36) * s;
    const MapRect overJapan{tokyo.x - 10, tokyo.y - 10, tokyo.x + 10, tokyo.y + 10};
    // Same columns as Berlin but 300 to 400 pixels away vertically, so only the vertical
    // comparison can rule Germany out.
    const MapRect aboveGermany{berlin.x - 10, berlin.y - 400, berlin.x + 10, berlin.y - 300};
    struct Case {
        const char* code;
        const MapRect* rect;
        bool touches;
    };
    // FJ lies between 16 and 18 degrees south, far from Berlin, and still counts as touching. With
    // points on both sides of the seam its box says little about its place, so the answer errs
    // towards drawing the country.
    for (const Case& c : std::vector<Case>{{"DE", &overGermany, true},
                                           {"DE", &overJapan, false},
                                           {"DE", &aboveGermany, false},
                                           {"FJ", &overGermany, true},
                                           {"RU", &overGermany, true},  // spans the whole turn
                                           {"US", &overGermany, true}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(countryTouches(*data.byCode(c.code), *c.rect, m, s), c.touches);
    }
}

TEST(CountryRasterPlan, ARingStartsANewPieceWhereItCrossesTheSeam) {
    // Points at 171 W, 169 W, 169 W, 171 W: the seam lies between the first two.
    const std::vector<float> ring{-171, 60, -169, 60, -169, 62, -171, 62};
    std::vector<std::pair<char, MapPoint>> calls;
    // The first callback starts a piece at a point; the second draws a line to it from the point
    // before.
    projectRing(
        ring, Mercator(), 1000,
        [&](MapPoint p) {
            calls.push_back({'M', p});
        },
        [&](MapPoint p) {
            calls.push_back({'L', p});
        });
    std::string kinds;
    for (const auto& [kind, p] : calls) kinds += kind;
    // The second point lies across the seam and starts a new piece, the third continues it, and
    // the fourth crosses back and starts another. The edge that closes the ring adds no call.
    EXPECT_EQ(kinds, "MMLM");
    // Neighbouring points land at opposite edges of the map, so a line between them would run
    // across all of it.
    EXPECT_GT(calls[0].second.x, 490);   // 171 W sits on the east edge
    EXPECT_LT(calls[1].second.x, -490);  // 169 W on the west edge
}

}  // namespace
}  // namespace tovrel
