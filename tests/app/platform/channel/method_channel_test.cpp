/*
 * Tests the method channel itself with two linked ends in one process. A call is queued to the
 * handler of the other end, and the handler's reply is queued back to the caller, so nothing
 * happens until drain() delivers the events. The tests follow a call to each of its possible ends:
 * a value, an error, no implementation, a refusal before it is sent, or a closed channel. They
 * also fix what happens when a reply is used twice, dropped or held past the life of an end.
 */
#include "app/platform/channel/method_channel.h"

#include "app/platform/channel/channel_value.h"
#include "tests/support/core_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tovrel {
namespace {

class MethodChannelTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    // Delivers every queued hop, including the answers that the calls post in turn.
    static void drain() {
        for (int i = 0; i < 10; ++i) QCoreApplication::sendPostedEvents();
    }

    // Gives each test a linked pair. The native end starts without a handler, and some tests rely
    // on that.
    MethodChannelTest() { MethodChannel::link(app, native); }

    // Makes a call from the application end and waits for its answer. The result is empty if none
    // arrived.
    std::optional<MethodResult> call(const QString& method, const QVariant& argument = {}) {
        std::optional<MethodResult> answer;
        app.invokeMethod(method, argument, &app, [&](const MethodResult& r) { answer = r; });
        // The answer must come after invokeMethod returns, so callers need not expect their
        // callback to run in the middle of the call. Because refusals and closed channels are
        // tested through this helper too, the rule also covers failures known at once.
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        drain();
        return answer;
    }

    MethodChannel app{QStringLiteral("tovrel/test")};
    MethodChannel native{QStringLiteral("tovrel/test")};
};

TEST_F(MethodChannelTest, CarriesEveryValueKindBothWays) {
    // Echoes the argument, so that each value crosses the channel twice, once as argument and once
    // as answer.
    native.setMethodCallHandler([](const QString&, const QVariant& argument, MethodReply reply) {
        reply.success(argument);
    });
    // 1 << 40 is 1099511627776, too large for 32 bits, and "naïve" is not plain ASCII, so a
    // narrowed number or mangled text would show. The nested lists and maps check that contents
    // are carried at depth.
    const std::vector<QVariant> values = {
        QVariant(),
        QVariant(true),
        QVariant(qint64{1} << 40),
        QVariant(2.5),
        QVariant(QStringLiteral("naïve")),
        QVariantList{1, QStringLiteral("x"), QVariantList{false}},
        QVariantMap{{QStringLiteral("name"), QStringLiteral("tovrel.csv")},
                    {QStringLiteral("nested"), QVariantMap{{QStringLiteral("n"), 1}}}},
    };
    for (const QVariant& value : values) {
        // typeName() is null for an invalid QVariant, which is the first value here.
        SCOPED_TRACE(value.typeName() ? value.typeName() : "null");
        const auto answer = call(QStringLiteral("echo"), value);
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE(answer->isValue());
        EXPECT_EQ(answer->value(), value);
    }

    // The native side calls the application the same way.
    std::optional<MethodResult> fromNative;
    // Sends back the method together with its argument, so one comparison proves that both
    // arrived.
    app.setMethodCallHandler(
        [](const QString& method, const QVariant& argument, MethodReply reply) {
            reply.success(QVariantList{method, argument});
        });
    native.invokeMethod(QStringLiteral("fullScreen"), true, &native,
                        [&](const MethodResult& r) { fromNative = r; });
    drain();
    ASSERT_TRUE(fromNative.has_value());
    EXPECT_EQ(fromNative->value(), (QVariantList{QStringLiteral("fullScreen"), true}));
}

TEST_F(MethodChannelTest, ReportsErrorsAndMissingImplementations) {
    // The ends are linked but no handler is set, which is reported as notImplemented and not as an
    // error.
    auto answer = call(QStringLiteral("drag"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind(), MethodResult::Kind::notImplemented);
    EXPECT_EQ(answer->describe(QStringLiteral("drag"), app.name()),
              "MissingPluginException(No implementation found for method drag on channel "
              "tovrel/test)");

    // Each branch ends the call in another way. An exception must not escape into Qt's event
    // delivery, so the channel turns it into an error answer. A QDateTime is not a value the
    // channel carries, so even a success with it reaches the caller as an error.
    native.setMethodCallHandler([](const QString& method, const QVariant&, MethodReply reply) {
        if (method == QLatin1String("busy")) {
            reply.error(QStringLiteral("busy"), QStringLiteral("Panel already open"), 7);
        } else if (method == QLatin1String("throw")) {
            throw std::runtime_error("boom");
        } else if (method == QLatin1String("twice")) {
            reply.success(1);
            reply.success(2);
        } else if (method == QLatin1String("badAnswer")) {
            reply.success(QDateTime::currentDateTimeUtc());
        }
        // Any other method drops its reply unanswered.
    });

    answer = call(QStringLiteral("busy"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind(), MethodResult::Kind::error);
    EXPECT_EQ(answer->error(),
              (MethodError{QStringLiteral("busy"), QStringLiteral("Panel already open"), 7}));
    EXPECT_EQ(answer->describe(QStringLiteral("busy"), app.name()),
              "PlatformException(busy, Panel already open)");

    // "dropped" matches no branch of the handler: its reply is destroyed unused, and the caller
    // gets "unanswered" instead of waiting forever.
    const struct {
        const char* method;
        const char* code;
    } failures[] = {
        {"throw", "exception"}, {"badAnswer", "invalid-argument"}, {"dropped", "unanswered"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.method);
        answer = call(QString::fromLatin1(f.method));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->kind(), MethodResult::Kind::error);
        EXPECT_EQ(answer->error().code, QLatin1String(f.code));
    }

    // The first reply wins. A second delivery would have overwritten `answer` with 2.
    answer = call(QStringLiteral("twice"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->value(), 1);
}

// Unsupported arguments are refused on the sending side: the caller gets the error and the handler
// never runs.
TEST_F(MethodChannelTest, RefusesArgumentsThatCannotTravel) {
    int handled = 0;
    native.setMethodCallHandler([&](const QString&, const QVariant&, MethodReply reply) {
        ++handled;
        reply.success();
    });
    QVariant deep = 1;
    // Wraps the number in two lists more than the limit; a limit of 3 would give five nested
    // lists. The margin keeps the value too deep whether or not the innermost number counts as a
    // level.
    for (int i = 0; i < kMaxChannelValueDepth + 2; ++i) deep = QVariantList{deep};
    // The byte array sits inside a map, so this also checks that containers are searched and not
    // just the outer type.
    for (const QVariant& bad :
         {QVariant(QDateTime::currentDateTimeUtc()),
          QVariant(QVariantMap{{QStringLiteral("at"), QByteArray("x")}}), deep}) {
        const auto answer = call(QStringLiteral("savePanel"), bad);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->error().code, QLatin1String("invalid-argument"));
    }
    EXPECT_EQ(handled, 0);
}

// The caller's context object bounds its callback, and the life of each end bounds the calls that
// wait on it.
TEST_F(MethodChannelTest, SurvivesEitherEndOrTheCallerGoingAway) {
    // A caller that is gone before the answer arrives is not called back.
    bool called = false;
    native.setMethodCallHandler(
        [](const QString&, const QVariant&, MethodReply reply) { reply.success(true); });
    {
        // The context dies at the end of this block, when the call is queued but not yet
        // delivered. Draining inside the block would test nothing.
        auto context = std::make_unique<QObject>();
        app.invokeMethod(QStringLiteral("isFullScreen"), {}, context.get(),
                         [&](const MethodResult&) { called = true; });
    }
    drain();
    EXPECT_FALSE(called);

    // The native end goes away while a call waits in its handler.
    auto lateNative = std::make_unique<MethodChannel>(app.name());
    // Linking again moves `app` from the fixture's native end to this one, which the test can
    // destroy on its own.
    MethodChannel::link(app, *lateNative);
    std::vector<MethodReply> held;
    // The stored copy keeps the reply alive, so the call stays open instead of ending as
    // "unanswered".
    lateNative->setMethodCallHandler(
        [&](const QString&, const QVariant&, MethodReply reply) { held.push_back(reply); });
    std::optional<MethodResult> answer;
    app.invokeMethod(QStringLiteral("savePanel"), {}, &app,
                     [&](const MethodResult& r) { answer = r; });
    drain();
    ASSERT_FALSE(answer.has_value());
    // Destroying the end must settle the waiting call, or its caller would never hear back.
    lateNative.reset();
    drain();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->error().code, QLatin1String("channel-closed"));
    EXPECT_FALSE(app.isLinked());

    // A late answer from the held reply changes nothing, and a new call fails at once.
    held.front().success(QStringLiteral("/tmp/late.csv"));
    drain();
    EXPECT_EQ(answer->error().code, QLatin1String("channel-closed"));
    // Even this failure is queued: call() checks that no answer came before it drained.
    EXPECT_EQ(call(QStringLiteral("drag"))->error().code, QLatin1String("channel-closed"));
}

}  // namespace
}  // namespace tovrel
