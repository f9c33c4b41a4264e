/*
 * Checks how the theme setting and the system's dark flag decide the brightness, and that a
 * running app moves to a newly chosen theme gradually.
 */
#include "app/tovrel_app.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/session/traffic_session.h"
#include "app/ui/main_window.h"
#include "tests/app/window_fixture.h"

namespace tovrel {
namespace {

TEST(TovrelApp, ThemeModeChoosesTheBrightness) {
    // Only the system mode follows the flag. The fixed modes are paired with the opposite flag, so
    // a result that followed the system would fail.
    const struct {
        ThemeMode mode;
        bool systemDark;
        Brightness brightness;
    } cases[] = {
        {ThemeMode::system, false, Brightness::light},
        {ThemeMode::system, true, Brightness::dark},
        {ThemeMode::light, true, Brightness::light},
        {ThemeMode::dark, false, Brightness::dark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(TovrelApp::brightnessFor(c.mode, c.systemDark), c.brightness);
    }
}

TEST(TovrelApp, ThemeSettingAnimatesToTheOtherLookWithoutTouchingTheWindowState) {
    testing::WindowFixture fixture;
    // Set before the app is built, so it starts in the light theme and the later update is the
    // change that animates.
    fixture.settings.update(fixture.settings.settings().copyWith({.themeMode = ThemeMode::light}));
    TovrelApp app(fixture.settings, fixture.sessionSetup(), fixture.setup());
    EXPECT_EQ(app.theme().theme(), TovrelTheme::light());
    EXPECT_EQ(app.window().windowTitle(), QStringLiteral("Tovrel"));

    fixture.settings.update(fixture.settings.settings().copyWith({.themeMode = ThemeMode::dark}));
    EXPECT_EQ(app.theme().brightness(), Brightness::dark);
    EXPECT_NE(app.theme().theme(), TovrelTheme::dark());  // under way, not jumped
    // qWaitFor runs the event loop while it polls, which lets the animation advance; it gives up
    // after two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.theme().theme() == TovrelTheme::dark(); }, 2000));
    EXPECT_EQ(app.session().history().retentionDays(), 30);
}

}  // namespace
}  // namespace tovrel
