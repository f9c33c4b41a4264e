/*
 * Drives the map controller with hand-made clock times to check zooming, flipping between views,
 * attaching to a host and notifying listeners. With a host attached, a zoom or flip starts an
 * animation that tick moves on, and the level or view changes when it ends; without one they take
 * effect at once. An animation takes its start from the first tick it sees, so a test has to tick
 * once before elapsed time counts.
 */
#include "map/map_controller.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

const MapSize kView{1000, 600};
// Only the addresses matter: they tell one host from the other, although both hold 0.
const int kHost = 0;
const int kOtherHost = 0;

struct Attached {
    MapController controller;
    int notifications = 0;
    double now = 0;

    Attached() {
        // Registered before attach, so that a notification from attaching would be counted. The
        // listener keeps `this`, so an Attached must not be copied or moved.
        controller.addListener([this] { ++notifications; });
        controller.attach(&kHost, kView);
    }
    // Runs the animations to their end, one 16 ms frame at a time.
    void finish() {
        // The cap of 100 frames, or 1600 ms, keeps an animation that does not end from hanging the
        // run. `now` carries on between calls, so time does not go backwards.
        for (int frame = 0; frame < 100 && controller.needsFrames(); ++frame) {
            controller.tick(now += 16);
        }
    }
};

TEST(MapController, EaseInOutIsCssCurve) {
    // Times outside 0 to 1 are clamped, and the curve is symmetric: 0.129161 + 0.870839 = 1.
    for (const auto& [t, eased] : std::vector<std::pair<double, double>>{
             {-1, 0}, {0, 0}, {0.25, 0.129161}, {0.5, 0.5}, {0.75, 0.870839}, {1, 1}, {2, 1}}) {
        EXPECT_NEAR(easeInOut(t), eased, 1e-5) << t;
    }
}

TEST(MapController, AttachFitsTheLevelAndNeverNotifies) {
    Attached a;
    EXPECT_EQ(a.notifications, 0);
    EXPECT_NEAR(a.controller.camera().scale, 1571.8, 0.05);
    // The centre is -40/360, which is 40 degrees west of the central longitude.
    EXPECT_NEAR(a.controller.camera().center.x, -0.1111111111111111, 1e-12);
    a.controller.panBy({100, 0});
    EXPECT_EQ(a.notifications, 1);
    a.controller.attach(&kHost, kView);
    EXPECT_NE(a.controller.camera().center.x, -0.1111111111111111) << "same size: panning stays";
    a.controller.attach(&kHost, {1000, 601});
    EXPECT_NEAR(a.controller.camera().center.x, -0.1111111111111111, 1e-12) << "a resize re-fits";
    EXPECT_EQ(a.notifications, 1);
}

TEST(MapController, ZoomAtKeepsThePointersWorldPointAndStepsOneLevel) {
    Attached a;
    const MapPoint pointer{700, 250};
    const MapPoint before = a.controller.camera().toWorldPoint(pointer, kView);
    a.controller.zoomAt(pointer, -1);
    EXPECT_TRUE(a.controller.cameraAnimating());
    EXPECT_EQ(a.controller.level(), 0) << "the level changes when the animation ends";
    a.controller.zoomAt(pointer, -2);  // ignored while animating
    a.finish();
    EXPECT_EQ(a.controller.level(), -1);
    EXPECT_NEAR(a.controller.camera().scale, 1571.8 * 2, 0.1);
    const MapPoint after = a.controller.camera().toWorldPoint(pointer, kView);
    EXPECT_NEAR(after.x, before.x, 1e-12);
    EXPECT_NEAR(after.y, before.y, 1e-12);

    // The limits: -6 and 1.
    MapController bare;
    bare.attach(&kHost, kView);
    // Ten tries are more than the six steps from 0 to -6 and the seven from there to 1, so the
    // surplus ones must change nothing. Each animation can begin at time 0 again, as it takes its
    // own start.
    for (int i = 0; i < 10; ++i) {
        bare.zoomIn();
        for (double t = 0; bare.needsFrames(); t += 100) bare.tick(t);
    }
    EXPECT_EQ(bare.level(), MapController::kMinLevel);
    for (int i = 0; i < 10; ++i) {
        bare.zoomOut();
        for (double t = 0; bare.needsFrames(); t += 100) bare.tick(t);
    }
    EXPECT_EQ(bare.level(), MapController::kMaxLevel);
    EXPECT_EQ(bare.camera().center, (MapPoint{0, 0})) << "the world fits: centred";
}

TEST(MapController, TheCameraEasesBetweenItsEnds) {
    Attached a;
    const MapCamera from = a.controller.camera();
    a.controller.zoomIn();
    a.controller.tick(1000);  // the first tick starts the clock
    EXPECT_EQ(a.controller.camera(), from);
    // 75 of 300 ms is a quarter of the way, which eases to 0.129161, so the scale is about 1.129
    // times the first one.
    a.controller.tick(1000 + 75);
    const double t = easeInOut(0.25);
    EXPECT_NEAR(a.controller.camera().scale, from.scale + (from.scale * 2 - from.scale) * t, 1e-9);
    a.controller.tick(1000 + 300);
    EXPECT_FALSE(a.controller.cameraAnimating());
    EXPECT_EQ(a.controller.level(), -1);
}

TEST(MapController, FlipsOnceAndShowsItsTargetAtOnce) {
    Attached a;
    a.controller.flip(MapView::jurisdiction);
    a.controller.flip(MapView::location);  // a flip is pending: ignored
    EXPECT_EQ(a.controller.shownView(), MapView::jurisdiction);
    EXPECT_EQ(a.controller.view(), MapView::location);
    a.controller.tick(0);
    // A flip lasts 600 ms, twice as long as a zoom.
    a.controller.tick(300);
    EXPECT_DOUBLE_EQ(a.controller.flipT(), 0.5);
    a.controller.tick(600);
    EXPECT_EQ(a.controller.view(), MapView::jurisdiction);
    EXPECT_FALSE(a.controller.pendingView());
    EXPECT_EQ(a.controller.flipT(), 0);

    MapController unattached;  // no map view: at once
    int notified = 0;
    unattached.addListener([&] { ++notified; });
    unattached.flip(MapView::jurisdiction);
    EXPECT_EQ(unattached.view(), MapView::jurisdiction);
    EXPECT_EQ(notified, 1);
}

TEST(MapController, DetachingMidAnimationFinishesIt) {
    Attached a;
    a.controller.zoomIn();
    a.controller.flip(MapView::jurisdiction);
    a.controller.tick(0);
    a.controller.tick(100);
    a.controller.detach(&kOtherHost);  // not the host: ignored
    EXPECT_TRUE(a.controller.cameraAnimating());
    // The zoom and the flip are both 100 ms in; leaving the real host takes them to their ends at
    // once.
    a.controller.detach(&kHost);
    EXPECT_FALSE(a.controller.cameraAnimating());
    EXPECT_EQ(a.controller.level(), -1);
    EXPECT_EQ(a.controller.view(), MapView::jurisdiction);
    EXPECT_FALSE(a.controller.needsFrames());
    // Without a host zooming is immediate.
    a.controller.zoomIn();
    EXPECT_EQ(a.controller.level(), -2);
}

TEST(MapController, ResizingWhileZoomingKeepsTheAnimation) {
    Attached a;
    a.controller.zoomIn();
    a.controller.tick(0);
    a.controller.attach(&kHost, {800, 500});
    EXPECT_TRUE(a.controller.cameraAnimating());
    a.finish();
    EXPECT_EQ(a.controller.level(), -1);
    a.controller.attach(&kHost, {800, 501});
    // At rest a new size fits the region again, but at the level reached: level -1 doubles the
    // fitted scale.
    EXPECT_NEAR(a.controller.camera().scale,
                MapCamera::fit(MapController::kDefaultRegion, {800, 501}, Mercator()).scale * 2,
                1e-9);
}

}  // namespace
}  // namespace tovrel
