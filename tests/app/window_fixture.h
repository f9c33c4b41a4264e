#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>

#include "app/ui/main_window.h"
#include "assets/assets.h"
#include "tests/app/session/session_fixture.h"

namespace tovrel::testing {

inline void ensureApp() {
    if (QApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "tovrel_app_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    initAssets();
}

struct WidgetApplication {
    WidgetApplication() { ensureApp(); }
};

// The session fixture with a widget application and a window setup without a native side.
struct WindowFixture : WidgetApplication, SessionFixture {
    MainWindowSetup setup() {
        MainWindowSetup s;
        s.settings = &settings;
        s.runningVersion = "0.1.0";
        return s;
    }

    // A window over a fresh session, shown and started; the session lives until the next.
    std::unique_ptr<MainWindow> openWindow(int width, int height,
                                           std::optional<MainWindowSetup> windowSetup = {}) {
        session = std::make_unique<TrafficSession>(sessionSetup());
        auto window = std::make_unique<MainWindow>(*session, windowSetup.value_or(setup()));
        window->resize(width, height);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session->starting(); }, 5000));
        return window;
    }

    std::unique_ptr<TrafficSession> session;
};

}  // namespace tovrel::testing
