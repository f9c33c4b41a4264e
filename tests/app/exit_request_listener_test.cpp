/*
 * Checks that repeated exit requests run the handler once, that SIGTERM leads to the same handler,
 * and that destroying the listener restores the signal's default action.
 */
#include "app/ui/exit_request_listener.h"

#include <gtest/gtest.h>

#include <QTest>

#include <csignal>

#include "tests/app/window_fixture.h"

namespace tovrel {
namespace {

TEST(ExitRequestListener, RunsItsHandlerOnceForEveryKindOfRequest) {
    testing::ensureApp();
    int saves = 0;
    ExitRequestListener listener([&] { ++saves; });
    listener.requestExit();
    listener.requestExit();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(listener.exiting());
}

TEST(ExitRequestListener, TurnsSigtermIntoTheExitRequest) {
    testing::ensureApp();
    int saves = 0;
    {
        ExitRequestListener listener([&] { ++saves; });
        std::raise(SIGTERM);
        // Waits with the event loop running, because the handler need not have run when raise
        // returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return saves == 1; }, 5000));
    }
    // With the listener gone the default action is back.
    struct sigaction current = {};
    // A null new action makes this call a pure query.
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace tovrel
