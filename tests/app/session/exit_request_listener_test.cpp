/*
 * Checks the life of a listener that turns exit signals into one call of its handler. A request,
 * direct or by signal, sets exiting(); what the destructor leaves behind depends on whether that
 * happened.
 */
#include "app/session/exit_request_listener.h"

#include <gtest/gtest.h>

#include <QTest>

#include <csignal>

#include "tests/support/core_application.h"

namespace tovrel {
namespace {

TEST(ExitRequestListener, RunsItsHandlerOnceAndThenIgnoresExitSignalsForGood) {
    testing::ensureCoreApplication();
    int saves = 0;
    {
        ExitRequestListener listener([&] { ++saves; });
        listener.requestExit();
        listener.requestExit();
        // Were the signal not caught or ignored here, its default action would end the test
        // process.
        std::raise(SIGTERM);
        QCoreApplication::processEvents();
        EXPECT_EQ(saves, 1);
        EXPECT_TRUE(listener.exiting());
    }
    // The shutdown that follows (the history's checkpoint) cannot be cut short by a signal.
    struct sigaction current = {};
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
    // The ignored state outlasts the listener, so it is undone by hand for the tests that follow.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

TEST(ExitRequestListener, TurnsSigtermIntoTheExitRequest) {
    testing::ensureCoreApplication();
    int saves = 0;
    ExitRequestListener listener([&] { ++saves; });
    std::raise(SIGTERM);
    // The handler is awaited with the event loop running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return saves == 1; }, 5000));
    EXPECT_TRUE(listener.exiting());
}

TEST(ExitRequestListener, OneNeverAskedToExitGivesTheDefaultActionsBack) {
    testing::ensureCoreApplication();
    {
        ExitRequestListener listener([] {});
    }
    struct sigaction current = {};
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace tovrel
