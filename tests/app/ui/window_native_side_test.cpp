/*
 * Drives the native side of the window channel with a real QWidget and no second process. Two
 * MethodChannel objects are linked to each other: WindowNativeSide holds one, and the fixture
 * plays the application on the other, recording what it is told. Messages move only when posted
 * events are delivered, so a test acts, calls drain() and then looks at the result. The last test
 * puts the application's own client classes on the fixture's end, so both halves have to agree on
 * method names and arguments.
 */
#include "app/ui/window_native_side.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QVariantMap>
#include <QWidget>

#include <optional>
#include <vector>

#include "app/platform/channel/channel_app_window.h"
#include "app/platform/channel/channel_file_saver.h"
#include "app/platform/channel/method_channel.h"
#include "widget_test_app.h"

namespace tovrel {
namespace {

class WindowNativeSideTest : public ::testing::Test {
  protected:
    // Runs before a fixture object is built, because the QWidget member needs a QApplication to
    // exist already.
    static void SetUpTestSuite() { ensureWidgetApp(); }

    WindowNativeSideTest() {
        MethodChannel::link(app, native);
        window.resize(800, 600);
        window.show();
        side.emplace(native, window);
        app.setMethodCallHandler(
            [this](const QString& method, const QVariant& argument, MethodReply reply) {
                received.emplace_back(method, argument);
                // Each call but this one is answered at once; the reply to the update check is
                // kept so that a test decides when the check ends.
                if (method != QLatin1String("checkForUpdates"))
                    reply.success();
                else
                    pendingCheck = reply;
            });
    }

    // Delivering one event may post another, such as the reply to a request, so several rounds are
    // run.
    static void drain() {
        for (int i = 0; i < 10; ++i) QApplication::sendPostedEvents();
    }

    // Returns nothing if no answer came within drain(). The handler writes to a local variable, so
    // this suits only methods that answer during those rounds.
    std::optional<MethodResult> call(const QString& method, const QVariant& argument = {}) {
        std::optional<MethodResult> answer;
        app.invokeMethod(method, argument, &app, [&](const MethodResult& r) { answer = r; });
        drain();
        return answer;
    }

    MethodChannel app{QStringLiteral("tovrel/window")};
    MethodChannel native{QStringLiteral("tovrel/window")};
    QWidget window;
    // Built in the constructor's body, once the channels are linked and the window is shown. It is
    // declared after native and window, so it is destroyed before them.
    std::optional<WindowNativeSide> side;
    std::vector<std::pair<QString, QVariant>> received;
    std::optional<MethodReply> pendingCheck;
};

TEST_F(WindowNativeSideTest, ReportsFullScreenChangesAndAnswersTheQuery) {
    EXPECT_EQ(call(QStringLiteral("isFullScreen"))->value(), false);
    window.showFullScreen();
    drain();
    window.showNormal();
    drain();
    // A second notice of the same state is not sent again.
    window.showNormal();
    drain();
    // An ASSERT, since the lines below index the vector and would read past its end if a notice
    // were missing.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], std::make_pair(QStringLiteral("fullScreen"), QVariant(true)));
    EXPECT_EQ(received[1], std::make_pair(QStringLiteral("fullScreen"), QVariant(false)));
    EXPECT_EQ(call(QStringLiteral("unknown"))->kind(), MethodResult::Kind::notImplemented);
}

TEST_F(WindowNativeSideTest, SavePanelAnswersThePathOrNull) {
    QString suggested;
    std::optional<QString> choice;
    // The panel captures choice by reference and reads it when called, so one panel serves both
    // the chosen path and the cancelled case below.
    side->setSavePanel(
        [&](QWidget&, const QString& name, std::function<void(std::optional<QString>)> done) {
            suggested = name;
            done(choice);
        });
    choice = QStringLiteral("/tmp/tovrel.csv");
    const QVariantMap argument{{QStringLiteral("name"), QStringLiteral("tovrel-x.csv")}};
    EXPECT_EQ(call(QStringLiteral("savePanel"), argument)->value(),
              QStringLiteral("/tmp/tovrel.csv"));
    EXPECT_EQ(suggested, QLatin1String("tovrel-x.csv"));
    choice.reset();
    const auto cancelled = call(QStringLiteral("savePanel"), argument);
    // Cancelling is a successful answer holding a null value, not an error and not a missing
    // reply.
    ASSERT_TRUE(cancelled && cancelled->isValue());
    EXPECT_TRUE(cancelled->value().isNull());
}

TEST_F(WindowNativeSideTest, CheckForUpdatesWaitsForItsAnswer) {
    QAction& action = side->checkForUpdatesAction();
    EXPECT_EQ(action.text(), QStringLiteral("Check for Updates…"));
    action.trigger();
    drain();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, QLatin1String("checkForUpdates"));
    EXPECT_FALSE(action.isEnabled()) << "a second check may not start while one runs";
    // Sends the reply held back by the fixture's handler; only its arrival enables the action
    // again.
    pendingCheck->success();
    drain();
    EXPECT_TRUE(action.isEnabled());
}

// Both halves together: the application's window client against this native side.
TEST_F(WindowNativeSideTest, SpeaksTheSameContractAsTheApplicationsClient) {
    ChannelAppWindow client(app);
    std::vector<bool> flags;
    client.listen({}, [&](bool fullScreen) { flags.push_back(fullScreen); });
    window.showFullScreen();
    drain();
    EXPECT_EQ(flags, std::vector<bool>{true});

    // The outer optional tells whether the callback ran at all, the inner one whether it was given
    // a state.
    std::optional<std::optional<bool>> answer;
    client.isFullScreen([&](std::optional<bool> v) { answer = v; }, {});
    drain();
    EXPECT_EQ(answer, std::optional<bool>(true));

    side->setSavePanel(
        [](QWidget&, const QString& name, std::function<void(std::optional<QString>)> done) {
            done(QStringLiteral("/tmp/") + name);
        });
    std::optional<std::string> chosen;
    ChannelFileSaver(app).askWhereToSave(
        "tovrel-x.csv", [&](std::optional<std::string> path) { chosen = std::move(path); }, {});
    drain();
    EXPECT_EQ(chosen, "/tmp/tovrel-x.csv");
}

}  // namespace
}  // namespace tovrel
