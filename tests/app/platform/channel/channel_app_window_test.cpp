/*
 * Tests the window and file-saver wrappers over a method channel, with both ends of the channel
 * living in one process. Calls from the native end go through callApp() or invokeMethod() to the
 * callbacks given to listen(); calls from the application end reach whatever handler
 * scriptNative() installed. Calls and answers are queued as Qt events, so a test sees an effect
 * only after drain(). Several tests hold a reply back to show what happens while a call is still
 * open.
 */
#include "app/platform/channel/channel_app_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/platform/channel/channel_file_saver.h"
#include "app/platform/channel/method_channel.h"
#include "tests/support/core_application.h"

namespace tovrel {
namespace {

// The application's end of "tovrel/window" with a native side that the test scripts.
class WindowChannelTest : public ::testing::Test {
  protected:
    // Posted events are delivered through the Qt application object, so it has to exist before the
    // first test sends a call.
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    // The body runs after the members are built, so both ends exist when they are linked. `window`
    // is built from `app`, which must therefore stay declared before it.
    WindowChannelTest() { MethodChannel::link(app, native); }

    // An answer can be posted only after its call was delivered, so a single round may not reach
    // it. Ten rounds leave room for such chains without running an event loop.
    static void drain() {
        for (int i = 0; i < 10; ++i) QCoreApplication::sendPostedEvents();
    }

    // Calls the application from the native side and returns its answer.
    std::optional<MethodResult> callApp(const QString& method, const QVariant& argument = {}) {
        // Stays empty if no answer came by the end of drain(), which keeps silence distinct from
        // an answer that holds null.
        std::optional<MethodResult> answer;
        native.invokeMethod(method, argument, &native, [&](const MethodResult& r) { answer = r; });
        drain();
        return answer;
    }

    // The handlers scripted below capture locals of their test by reference, so no call may reach
    // a handler once those locals are gone.
    void scriptNative(std::function<void(const QString&, const QVariant&, MethodReply)> handler) {
        native.setMethodCallHandler(std::move(handler));
    }

    MethodChannel app{QStringLiteral("tovrel/window")};
    MethodChannel native{QStringLiteral("tovrel/window")};
    ChannelAppWindow window{app};
};

// The type counts, not just the value: QVariant::toBool() would turn both 1 and the text "true"
// into true, yet the window must report false for them.
TEST_F(WindowChannelTest, FullScreenIsSetOnlyByTheBooleanTrue) {
    std::vector<bool> flags;
    window.listen({}, [&](bool fullScreen) { flags.push_back(fullScreen); });
    const struct {
        const char* name;
        QVariant argument;
        bool expected;
    } cases[] = {
        {"true", true, true},
        {"false", false, false},
        {"null", QVariant(), false},
        {"one", 1, false},
        {"text", QStringLiteral("true"), false},
        {"map", QVariantMap{{QStringLiteral("value"), true}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        flags.clear();
        const auto answer = callApp(QStringLiteral("fullScreen"), c.argument);
        ASSERT_TRUE(answer && answer->isValue());
        EXPECT_TRUE(answer->value().isNull());
        // Comparing the whole vector also checks that the callback ran exactly once. The argument
        // 1, for example, must leave {false}, not an empty list.
        EXPECT_EQ(flags, std::vector<bool>{c.expected});
    }
}

// The answer to checkForUpdates is tied to the `done` callback, so the native side can wait for
// the check to end. A method the window does not know is answered with null as long as it listens.
TEST_F(WindowChannelTest, UpdateCheckIsAnsweredWhenItFinishesAndOtherCallsGetNull) {
    // Keeping `done` here instead of calling it holds the check open for as long as the test
    // needs.
    std::function<void()> finishCheck;
    int fullScreenCalls = 0;
    window.listen([&](std::function<void()> done) { finishCheck = std::move(done); },
                  [&](bool) { ++fullScreenCalls; });

    std::optional<MethodResult> answer;
    native.invokeMethod(QStringLiteral("checkForUpdates"), {}, &native,
                        [&](const MethodResult& r) { answer = r; });
    drain();
    ASSERT_TRUE(finishCheck) << "the check did not start";
    EXPECT_FALSE(answer.has_value()) << "answered before the check finished";
    finishCheck();
    drain();
    ASSERT_TRUE(answer && answer->isValue());

    // The argument 3 is ignored, and the answer is a null value rather than notImplemented, which
    // appears only after stopListening().
    const auto other = callApp(QStringLiteral("openSettings"), 3);
    ASSERT_TRUE(other && other->isValue());
    EXPECT_TRUE(other->value().isNull());
    EXPECT_EQ(fullScreenCalls, 0);

    // A second listen replaces the first; after stopListening nothing handles the calls.
    bool replaced = false;
    window.listen({}, [&](bool) { replaced = true; });
    callApp(QStringLiteral("fullScreen"), true);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(fullScreenCalls, 0);
    window.stopListening();
    EXPECT_EQ(callApp(QStringLiteral("fullScreen"), true)->kind(),
              MethodResult::Kind::notImplemented);
}

// The four possible ends of the query must stay distinct: true, false, a null answer and a
// failure. Failures arrive as text through the second callback.
TEST_F(WindowChannelTest, IsFullScreenPassesAnswersAndFailures) {
    // The outer optional tells whether the success callback ran, the inner one whether it got a
    // boolean. A null answer gives a filled outer with an empty inner; the text "yes" leaves the
    // outer empty and sets the error.
    const struct {
        const char* name;
        std::function<void(MethodReply)> answer;
        std::optional<std::optional<bool>> expected;  // none: a failure
        const char* error;
    } cases[] = {
        {"true", [](MethodReply r) { r.success(true); }, std::optional<bool>(true), ""},
        {"false", [](MethodReply r) { r.success(false); }, std::optional<bool>(false), ""},
        {"null", [](MethodReply r) { r.success(); }, std::optional<bool>(), ""},
        {"error",
         [](MethodReply r) { r.error(QStringLiteral("gone"), QStringLiteral("No window")); },
         std::nullopt, "PlatformException(gone, No window)"},
        {"not implemented", [](MethodReply r) { r.notImplemented(); }, std::nullopt,
         "MissingPluginException(No implementation found for method isFullScreen on channel "
         "tovrel/window)"},
        {"text", [](MethodReply r) { r.success(QStringLiteral("yes")); }, std::nullopt,
         "isFullScreen answered with a value that is not a boolean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList methods;
        // Installed anew in each round, because it refers to the `methods` and `c` of that round.
        scriptNative([&](const QString& method, const QVariant&, MethodReply reply) {
            methods << method;
            c.answer(reply);
        });
        std::optional<std::optional<bool>> answer;
        std::string error;
        window.isFullScreen([&](std::optional<bool> v) { answer = v; },
                            [&](const std::string& e) { error = e; });
        drain();
        EXPECT_EQ(methods, QStringList{QStringLiteral("isFullScreen")});
        EXPECT_EQ(answer, c.expected);
        // An empty text in the table means that the failure callback must not have run.
        EXPECT_EQ(error, c.error);
    }
}

// These calls take no callbacks, so neither a missing answer nor a failed one may disturb the
// caller.
TEST_F(WindowChannelTest, DragAndDoubleClickNeitherWaitNorFail) {
    QStringList received;
    // Holding copies of the replies keeps the calls open; a reply that a handler drops is answered
    // with an error by the channel itself.
    std::vector<MethodReply> held;
    scriptNative([&](const QString& method, const QVariant& argument, MethodReply reply) {
        EXPECT_TRUE(argument.isNull());
        received << method;
        held.push_back(reply);  // the native side has not answered yet
    });
    window.drag();
    window.drag();
    window.doubleClick();
    drain();
    // All three arrive in order although none was answered, so a call neither waits for the
    // previous one nor merges with an equal one.
    EXPECT_EQ(received, (QStringList{QStringLiteral("drag"), QStringLiteral("drag"),
                                     QStringLiteral("doubleClick")}));
    for (const MethodReply& reply : held) reply.error(QStringLiteral("x"), QStringLiteral("y"));
    drain();

    // No native side at all: still silent.
    native.setMethodCallHandler({});
    window.drag();
    drain();
}

TEST_F(WindowChannelTest, SavePanelAsksWithTheSuggestedNameAndPassesTheAnswerLater) {
    ChannelFileSaver saver(app);
    QVariant asked;
    // Keeps the reply so that the test decides when the panel closes. Each new request overwrites
    // it.
    std::optional<MethodReply> open;
    scriptNative([&](const QString& method, const QVariant& argument, MethodReply reply) {
        EXPECT_EQ(method, QLatin1String("savePanel"));
        asked = argument;
        open = reply;
    });
    // What reached the caller: a path, a cancel (none) or a failure.
    struct Outcome {
        std::optional<std::optional<std::string>> chosen;
        std::optional<std::string> error;
    };
    // Returns while the panel is still open. The callbacks write to `outcome` later, so it must
    // outlive the answer.
    const auto ask = [&](const std::string& name, Outcome& outcome) {
        saver.askWhereToSave(
            name, [&](std::optional<std::string> path) { outcome.chosen = std::move(path); },
            [&](const std::string& error) { outcome.error = error; });
        drain();
    };

    Outcome chosen;
    ask("tovrel-2025-03-14T09-26-53.csv", chosen);
    // The suggested name travels in a map under "name", not as a bare string.
    EXPECT_EQ(
        asked,
        (QVariantMap{{QStringLiteral("name"), QStringLiteral("tovrel-2025-03-14T09-26-53.csv")}}));
    ASSERT_TRUE(open);
    EXPECT_FALSE(chosen.chosen) << "the panel is still open";
    open->success(QStringLiteral("/tmp/out/tovrel.csv"));
    drain();
    EXPECT_EQ(chosen.chosen, std::optional<std::string>("/tmp/out/tovrel.csv"));

    // A success without a value means cancelled, so `chosen` is filled but holds no path. In both
    // failures `chosen` stays empty; the number 42 is refused rather than turned into text.
    const struct {
        const char* name;
        std::function<void(MethodReply&)> answer;
        std::optional<std::optional<std::string>> chosen;
        std::optional<std::string> error;
    } answers[] = {
        {"cancelled", [](MethodReply& r) { r.success(); }, std::optional<std::string>(), {}},
        {"failed",
         [](MethodReply& r) { r.error(QStringLiteral("busy"), QStringLiteral("Panel open")); },
         {},
         "PlatformException(busy, Panel open)"},
        {"not a path",
         [](MethodReply& r) { r.success(42); },
         {},
         "savePanel answered with a value that is not a path"},
    };
    for (const auto& c : answers) {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        // Without the reset, the reply of the previous round would satisfy the check below even if
        // no new request had arrived.
        open.reset();
        ask("tovrel.csv", outcome);
        ASSERT_TRUE(open);
        c.answer(*open);
        drain();
        EXPECT_EQ(outcome.chosen, c.chosen);
        EXPECT_EQ(outcome.error, c.error);
    }
}

}  // namespace
}  // namespace tovrel
