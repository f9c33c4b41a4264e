/*
 * Sends wheel, pinch and mouse events to a TovrelMap and checks the camera, the frame clock and
 * the callbacks. The MapController holds the camera and is shared: the map changes it on input,
 * and the tests read it and step its animations. A test first calls show, which hands over data
 * and draws once, because node positions exist only after a layout. Zooms are then finished by
 * hand with finishAnimations instead of waiting for real frames.
 */
#include "app/ui/tovrel_map.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include "tests/app/model/traffic_records.h"
#include "tests/app/ui/widget_test_app.h"

namespace tovrel {
namespace {

using testing::destination;
using testing::record;

// Holds one map of 1000 by 600 together with its controller, and records each hover and selection
// the map reports.
class TovrelMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureWidgetApp();
        map = std::make_unique<TovrelMap>(TovrelMap::Callbacks{
            [this](const std::optional<std::string>& id) { hovers.push_back(id); },
            [this](const std::string& id) { selections.push_back(id); }});
        map->resize(1000, 600);
        map->show();
        QCoreApplication::processEvents();  // the shapes arrive on a later turn
        // Stops the test here if the shapes did not arrive, since later checks need a drawn map.
        ASSERT_TRUE(map->hasCountries());
    }

    // Both variants have the same traffic for the period. Only live adds traffic that is moving
    // now, so the clock test can tell the two apart.
    void show(bool live, bool still = false) {
        const std::vector<AppTraffic> period{
            record("Firefox", {{destination("US", "US", "Google"), {100, 1000}},
                               {destination("DE", "DE", "Hetzner"), {10, 10}}})};
        const std::vector<AppTraffic> liveList{
            record("Firefox", {{destination("US", "US", "Google"), {5000, 5000}}})};
        data = std::make_shared<const MapData>(buildMapData(
            "SE", live ? liveList : std::vector<AppTraffic>{}, std::nullopt, std::nullopt, period));
        // The map is given the controller's address, so both work on the same camera.
        map->setInputs({data, &controller, MapTheme::light(), still});
        map->grab();  // one build: attach, raster, layout
    }

    // Where a country's node is drawn in the view.
    QPointF nodeAt(const std::string& code) {
        // Works the position out from the country file and the current camera instead of asking
        // the map. The result holds only until the camera moves. The code must be one that has an
        // anchor.
        const CountryData countries =
            CountryData::loadFile(TOVREL_SOURCE_DIR "/map/assets/countries.bin");
        const auto anchor = *countries.anchor(code);
        // The anchor's two values go in swapped, second before first, as toWorld expects them.
        const MapPoint world = controller.mercator().toWorld(anchor.second, anchor.first);
        const MapPoint view =
            world * controller.camera().scale + controller.camera().translate(controller.size());
        return {view.x, view.y};
    }

    void finishAnimations() {
        // Steps the controller with made-up times 50 apart until it asks for no more frames, so
        // the camera is at its final place on return.
        for (double t = 0; controller.needsFrames(); t += 50) controller.tick(t);
    }

    // Declared before the map, so it is destroyed after it and the pointer the map was given stays
    // valid.
    MapController controller;
    std::shared_ptr<const MapData> data;
    std::unique_ptr<TovrelMap> map;
    std::vector<std::optional<std::string>> hovers;
    std::vector<std::string> selections;
};

TEST_F(TovrelMapTest, TheClockRunsOnlyWhileTrafficMovesAndMotionIsAllowed) {
    show(false);
    EXPECT_FALSE(map->tickerRunning()) << "no live traffic: no frames";
    EXPECT_EQ(map->framesTicked(), 0);
    show(true);
    EXPECT_TRUE(map->tickerRunning());
    show(true, true);
    // Live traffic alone is not enough: the same data with still set stops a clock that was
    // running.
    EXPECT_FALSE(map->tickerRunning()) << "still: the pulses stay put";
}

TEST_F(TovrelMapTest, AWheelStepZoomsOneLevelAroundThePointer) {
    show(false);
    const QPointF pointer(600, 200);
    // Remembers which world point lies under the pointer. A zoom around the pointer must leave
    // that point where it is.
    const MapPoint before = controller.camera().toWorldPoint({600, 200}, controller.size());
    QWheelEvent small(pointer, map->mapToGlobal(pointer), QPoint(), QPoint(0, 12), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(map.get(), &small);  // 1.5 scroll pixels: nothing
    EXPECT_FALSE(controller.cameraAnimating());
    // 120 is the angle Qt reports for one notch of an ordinary wheel, ten times the small step
    // above.
    QWheelEvent notch(pointer, map->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(map.get(), &notch);
    EXPECT_TRUE(controller.cameraAnimating());
    EXPECT_TRUE(map->tickerRunning()) << "the zoom animates on the map's frames";
    finishAnimations();
    // One level closer counts as -1, the same result as the pinch test gets.
    EXPECT_EQ(controller.level(), -1);
    const MapPoint after = controller.camera().toWorldPoint({600, 200}, controller.size());
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
}

TEST_F(TovrelMapTest, APinchPastAQuarterZoomsInOneLevel) {
    show(false);
    // Sends one gesture event at a fixed point. For a zoom, value is the change in scale since the
    // previous event, so the map has to add the steps up.
    auto pinch = [this](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2,
                                  QPointF(400, 300), QPointF(400, 300),
                                  map->mapToGlobal(QPointF(400, 300)), value, QPointF());
        QCoreApplication::sendEvent(map.get(), &event);
    };
    pinch(Qt::BeginNativeGesture, 0);
    pinch(Qt::ZoomNativeGesture, 0.1);
    EXPECT_FALSE(controller.cameraAnimating()) << "1.1 times: nothing yet";
    // Neither step reaches a quarter alone. Together they give about 1.3, whether added or
    // multiplied, and that passes 1.25.
    pinch(Qt::ZoomNativeGesture, 0.2);
    EXPECT_TRUE(controller.cameraAnimating());
    finishAnimations();
    EXPECT_EQ(controller.level(), -1);
}

TEST_F(TovrelMapTest, DragPansAndATapOnANodeSelectsIt) {
    show(false);
    const MapPoint centre = controller.camera().center;
    QTest::mousePress(map.get(), Qt::LeftButton, {}, QPoint(500, 300));
    QTest::mouseMove(map.get(), QPoint(520, 300));
    QTest::mouseMove(map.get(), QPoint(560, 300));
    QTest::mouseRelease(map.get(), Qt::LeftButton, {}, QPoint(560, 300));
    // The pointer went from 500 to 560, and the whole 60 pixels count, including the first short
    // move. Dragging right shows what lies to the left, so the centre goes down, by 60 divided by
    // the scale to get world units.
    EXPECT_NEAR(controller.camera().center.x, centre.x - 60 / controller.camera().scale, 1e-12);
    EXPECT_TRUE(selections.empty()) << "a drag is no tap";

    // The pan moved the nodes, so the map is drawn again before the test points at one.
    map->grab();
    const QPoint us = nodeAt("US").toPoint();
    QTest::mouseMove(map.get(), us);
    // Must stop here when empty, because back() on an empty vector is undefined.
    ASSERT_FALSE(hovers.empty());
    EXPECT_EQ(hovers.back(), "US");
    EXPECT_EQ(map->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, us);
    EXPECT_EQ(selections, std::vector<std::string>{"US"});

    QTest::mouseClick(map.get(), Qt::LeftButton, {}, QPoint(5, 590));  // open sea
    // The count is still 1 from the US tap, so a click that hits no node reports nothing.
    EXPECT_EQ(selections.size(), 1u);
}

}  // namespace
}  // namespace tovrel
