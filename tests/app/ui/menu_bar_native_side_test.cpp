/*
 * Tests the tray icon and its popup from the payload sent to the pixels drawn. ChannelStatusMeter
 * sends a payload over the app channel, and MenuBarNativeSide receives it on the linked one and
 * updates the icon, the tool tip and the popup. A click on the settings entry goes the other way
 * and ends in the meter's callback. Messages need the event loop, so each step is followed by
 * drain(). iconDraws() shows whether a payload led to a new drawing.
 */
#include "app/ui/menu_bar_native_side.h"

#include <gtest/gtest.h>

#include <QSystemTrayIcon>
#include <QTest>
#include <QVariantMap>

#include <optional>

#include "app/menu_bar/menu_bar_payload.h"
#include "app/platform/channel/channel_status_meter.h"
#include "app/platform/channel/method_channel.h"
#include "app/ui/meter_popup.h"
#include "widget_test_app.h"

namespace tovrel {
namespace {

// The figures agree with each other: the one destination holds all 9000 sent and 3000 received,
// and each home bar is the sum of its two slots, 100 + 600 up to 600 + 100, which leaves nothing
// for the external bars.
AppTraffic busyApp() {
    AppTraffic app;
    app.app = {"firefox", "Firefox", {}};
    const TrafficDestination hetzner{"DE", "DE", "Hetzner"};
    app.destinations[hetzner] = {9000, 3000};
    app.sent = 9000;
    app.received = 3000;
    app.sentBars = {100, 200, 300, 400, 500, 600};
    app.receivedBars = {600, 500, 400, 300, 200, 100};
    app.homeBars = {700, 700, 700, 700, 700, 700};
    app.externalBars = {0, 0, 0, 0, 0, 0};
    app.rate = 2400;
    return app;
}

Summary sentToHome() {
    Summary summary;
    // Equals what busyApp sends, which is how the tool tip gets to 100.00%.
    summary.eeaSent = 9000;
    return summary;
}

// The latest send is worked out from the same list, while the summary stays fixed. An empty list
// therefore changes the apps and the latest send, but not the share sent home.
MenuBarPayload payloadWith(const std::vector<AppTraffic>& list) {
    return menuBarPayload({}, latestSend(list), list, sentToHome(), TovrelTheme::light(),
                          MapView::location);
}

class MenuBarNativeSideTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureWidgetApp(); }

    // Both ends are created after the channels are linked, hence the optionals filled in here. The
    // channels are declared first, so they outlive the objects that use them.
    MenuBarNativeSideTest() {
        MethodChannel::link(app, native);
        side.emplace(native);
        meter.emplace(app, [this] { ++openSettings; });
    }

    // Several passes, because handling one message may queue another.
    static void drain() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    MethodChannel app{QStringLiteral("tovrel/menubar")};
    MethodChannel native{QStringLiteral("tovrel/menubar")};
    std::optional<MenuBarNativeSide> side;
    std::optional<ChannelStatusMeter> meter;
    int openSettings = 0;
};

TEST_F(MenuBarNativeSideTest, DrawsAPayloadOnceAndAgainOnlyWhenItChanges) {
    const MenuBarPayload payload = payloadWith({busyApp()});
    meter->push(payload);
    drain();
    EXPECT_EQ(side->iconDraws(), 1);
    EXPECT_FALSE(side->trayIcon().icon().isNull());
    EXPECT_EQ(side->trayIcon().toolTip(),
              QStringLiteral("Today, 100.00% of what you sent went to EEA-based operators."));
    EXPECT_EQ(side->popup().picture().latestCountry, QStringLiteral("Germany"));
    ASSERT_EQ(side->popup().picture().apps.size(), 1u);
    EXPECT_EQ(side->popup().picture().apps[0].chip, QStringLiteral("EEA 100%"));

    meter->push(payload);  // the same second again: nothing to draw
    drain();
    EXPECT_EQ(side->iconDraws(), 1);

    // An empty list makes a different payload, so the icon is drawn a second time and the old app
    // leaves the popup.
    meter->push(payloadWith({}));
    drain();
    EXPECT_EQ(side->iconDraws(), 2);
    EXPECT_TRUE(side->popup().picture().apps.empty());
}

TEST_F(MenuBarNativeSideTest, APayloadItCannotDrawIsRefusedAndTheLastOneStays) {
    meter->push(payloadWith({busyApp()}));
    drain();
    QVariantMap broken;
    // The payload is a map, as it should be, but this key holds a number where text belongs.
    broken.insert(QStringLiteral("sentence"), 42);
    const struct {
        const char* name;
        QVariant payload;
    } cases[] = {
        {"not a map", QStringLiteral("update me")},
        {"a key of the wrong type", broken},
        {"nothing", QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<MethodResult> result;
        // Calls the channel directly, because the meter takes a MenuBarPayload and could not send
        // these values.
        app.invokeMethod(QStringLiteral("update"), c.payload, &app,
                         [&](const MethodResult& r) { result = r; });
        drain();
        // The optional tells "no answer came" apart from "the answer was a refusal", which is a
        // result that holds no value.
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->isValue());
        // Still the one drawing from before the loop: a refused payload must leave both the icon
        // and the popup as they were.
        EXPECT_EQ(side->iconDraws(), 1);
        EXPECT_EQ(side->popup().picture().latestCountry, QStringLiteral("Germany"));
    }
}

TEST_F(MenuBarNativeSideTest, SettingsEntrySendsOpenSettingsAndClosesThePopup) {
    meter->push(payloadWith({busyApp()}));
    drain();
    MeterPopup& popup = side->popup();
    // An empty rectangle as the anchor, so the test needs no real tray icon position.
    popup.popUpAt(QRect());
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.settingsEntry().cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&popup.settingsEntry(), Qt::LeftButton);
    drain();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(openSettings, 1);
}

TEST_F(MenuBarNativeSideTest, PopupDrawsInThePayloadsColours) {
    meter->push(payloadWith({busyApp()}));
    drain();
    const QImage image = side->popup().grab().toImage();
    const TovrelTheme& theme = TovrelTheme::light();
    // Counts exact matches, alpha included. Smoothed edges are blends and do not count, which is
    // why the checks below use lower bounds instead of exact numbers.
    const auto count = [&](Argb argb) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == argb;
        }
        return n;
    };
    // The background must fill more than half of the picture.
    EXPECT_GT(count(theme.surface), image.width() * image.height() / 2);
    EXPECT_GT(count(theme.home), 100);      // the split bar: everything went home
    EXPECT_GT(count(theme.accentOut), 20);  // the app's out slots
    EXPECT_GT(count(theme.accentIn), 20);   // and its in slots
}

}  // namespace
}  // namespace tovrel
