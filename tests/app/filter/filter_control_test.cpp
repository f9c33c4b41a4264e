/*
 * Tests the app's end of the filter channel against a scripted other end that records calls and
 * gives prepared answers. A test sets the answers, acts on the control or through setAppBlocked,
 * lets the event loop run with settle and then compares the status, the recorded calls and the
 * saved settings. Without settle in between, calls and answers would still be on their way when
 * the expectations are checked.
 */
#include "app/filter/filter_control.h"
#include "app/filter/block_app.h"
#include "app/settings/settings_store.h"
#include "tests/app/filter/scripted_filter_side.h"
#include "tests/support/core_application.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

namespace tovrel {
namespace {

using testing::ScriptedFilterSide;

class FilterControlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    FilterControlTest() {
        QObject::connect(&control, &FilterControl::changed, &control, [this] { ++changes; });
    }

    // Lets every call and answer cross the channel.
    static void settle() {
        // One pass may not be enough, as handling a call can queue its answer as a new event; the
        // fixed number of passes leaves room for such chains.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }
    // Brings the control into a state through a normal refresh, then clears the recorded calls and
    // the counter, so a test sees only what it causes itself. The prepared answer to "state" stays
    // in place for later refreshes.
    void startIn(const char* state) {
        side.answer(QStringLiteral("state"), state);
        control.refresh();
        settle();
        side.calls.clear();
        changes = 0;
    }
    std::vector<QString> methods() const {
        std::vector<QString> names;
        for (const auto& call : side.calls) names.push_back(call.method);
        return names;
    }
    // With any number of alerts other than one the count itself is returned, such as "2 alerts",
    // so a failed comparison shows what went wrong.
    QString alertMessage() const {
        const auto alerts = side.callsOf(QStringLiteral("alert"));
        if (alerts.size() != 1) return QStringLiteral("%1 alerts").arg(alerts.size());
        return alerts.front().argument.toMap().value(QStringLiteral("message")).toString();
    }

    // The channel is declared first because side and control are both built on it; it is also
    // destroyed after them.
    MethodChannel appEnd{QStringLiteral("tovrel/filter")};
    ScriptedFilterSide side{appEnd};
    FilterControl control{appEnd, macosFilterWords()};
    testing::TempFolder folder;
    SettingsStore settings{folder.path() / "settings.json", Settings{}};
    int changes = 0;
};

// changed is counted to show that it fires only when the status differs from the last one: the
// repeated "filtering" and the bare string both leave the count at 1.
TEST_F(FilterControlTest, ReadsStatusMapsAndIgnoresRepeats) {
    EXPECT_EQ(control.status(), FilterStatus{});
    side.push(ScriptedFilterSide::status("filtering"));
    settle();
    EXPECT_EQ(control.status().state, FilterState::filtering);
    EXPECT_EQ(changes, 1);
    side.push(ScriptedFilterSide::status("filtering"));
    side.push(QStringLiteral("filtering"));  // not a map: ignored
    settle();
    EXPECT_EQ(changes, 1);
    side.push(ScriptedFilterSide::status("error", "bad"));
    settle();
    EXPECT_EQ(control.status(), (FilterStatus{FilterState::error, "bad", false}));
    EXPECT_EQ(changes, 2);

    // Each field is judged on its own and falls back if its type is wrong: an unknown state name
    // gives unknown, the number 5 gives an empty detail, and neither the text "true" nor the
    // number 1 counts as a true flag.
    const struct {
        QVariant value;
        FilterStatus status;
    } cases[] = {
        {QVariantMap{{"state", "disabled"}, {"detail", "x"}, {"inApplications", true}},
         {FilterState::disabled, "x", true}},
        {QVariantMap{{"state", "bogus"}, {"detail", 5}, {"inApplications", "true"}},
         {FilterState::unknown, "", false}},
        {QVariantMap{{"inApplications", 1}}, {FilterState::unknown, "", false}},
        {QVariant(), {FilterState::unknown, "", false}},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterControl::fromChannel(c.value), c.status);
}

// Covers three ways for a call to bring no status: an error, a method the other side lacks, and a
// success whose value is a plain string and not a map. In all three the control keeps "disabled"
// and does not report a change.
TEST_F(FilterControlTest, FailedCallsLeaveTheStatus) {
    startIn("disabled");
    side.answer(QStringLiteral("enable"), MethodResult::failure({"busy", "no", {}}));
    side.answer(QStringLiteral("disable"), MethodResult::notImplemented());
    side.answer(QStringLiteral("state"), MethodResult::success(QStringLiteral("filtering")));
    control.enable();
    control.disable();
    control.refresh();
    settle();
    EXPECT_EQ(control.status().state, FilterState::disabled);
    EXPECT_EQ(changes, 0);
}

// Asking to block while the filter is off only switches it on. The app is not saved as blocked,
// even though the answer is "filtering", so the user has to block it again.
TEST_F(FilterControlTest, BlockingWhileDisabledSwitchesTheFilterOn) {
    startIn("disabled");
    side.answer(QStringLiteral("enable"), "filtering");
    setAppBlocked(&control, settings, "Zoom", true);
    settle();
    EXPECT_EQ(methods(), std::vector<QString>{QStringLiteral("enable")});
    EXPECT_TRUE(settings.settings().blockedApps.empty());
    EXPECT_EQ(control.status().state, FilterState::filtering);
    EXPECT_FALSE(control.alertPending());
}

// In this state no install call is made; the single recorded call is the alert, and it does not
// offer to open the settings.
TEST_F(FilterControlTest, BlockingOutsideApplicationsAlertsWithoutInstalling) {
    startIn("notInApplications");
    setAppBlocked(&control, settings, "Zoom", true);
    settle();
    EXPECT_EQ(methods(), std::vector<QString>{QStringLiteral("alert")});
    EXPECT_TRUE(alertMessage().startsWith("macOS only installs it"));
    EXPECT_EQ(side.calls.front().argument.toMap().value("opensSettings"), false);
}

TEST_F(FilterControlTest, InstallAlertsOnceWhenApprovalIsAwaited) {
    startIn("notInstalled");
    // "installing" is not a final answer, so the alert stays pending until a later status settles
    // it.
    side.answer(QStringLiteral("install"), "installing");
    setAppBlocked(&control, settings, "Zoom", true);
    settle();
    EXPECT_EQ(methods(), std::vector<QString>{QStringLiteral("install")});
    EXPECT_TRUE(control.alertPending());

    side.push(ScriptedFilterSide::status("awaitingApproval"));
    settle();
    // Going back to "installing" and again to "awaitingApproval" must not bring a second alert,
    // since the first one used up the pending request.
    side.push(ScriptedFilterSide::status("installing"));
    side.push(ScriptedFilterSide::status("awaitingApproval"));
    settle();
    ASSERT_EQ(side.callsOf(QStringLiteral("alert")).size(), 1u);
    const QVariantMap alert = side.callsOf(QStringLiteral("alert")).front().argument.toMap();
    EXPECT_EQ(alert.value("title"), QStringLiteral("Blocking needs Tovrel's filter"));
    EXPECT_EQ(alert.value("opensSettings"), true);
    EXPECT_FALSE(control.alertPending());
}

// Each row starts in one state, asks for the filter and names the one call expected, if any, and
// the start of the alert that should follow. States with neither end quietly.
TEST_F(FilterControlTest, AskingForTheFilterEndsWithTheAlertOfItsAnswer) {
    const struct {
        const char* start;
        const char* nudge;  // nullptr: no call
        const char* answer;
        const char* detail;
        QString alert;  // empty: no alert
    } cases[] = {
        {"error", "install", "error", "no entitlement", "macOS reported: no entitlement."},
        {"awaitingApproval", "install", "awaitingApproval", nullptr, "macOS is waiting"},
        {"needsReboot", nullptr, nullptr, nullptr, "It is installed and starts"},
        {"installing", nullptr, nullptr, nullptr, {}},
        {"filtering", nullptr, nullptr, nullptr, {}},
        {"disabled", "enable", "filtering", nullptr, {}},
    };
    // The fixture's control shares the channel with the fresh ones below, so it has to stop
    // listening first.
    control.dispose();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // A new control for each row keeps a status or pending alert from carrying over to the
        // next.
        FilterControl fresh(appEnd, macosFilterWords());
        side.answer(QStringLiteral("state"), c.start);
        fresh.refresh();
        settle();
        // Drops the call made by refresh, leaving only those that askForFilter causes.
        side.calls.clear();
        if (c.nudge != nullptr) {
            side.answer(QString::fromLatin1(c.nudge),
                        MethodResult::success(ScriptedFilterSide::status(c.answer, c.detail)));
        }
        fresh.askForFilter();
        settle();
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(side.callsOf(QStringLiteral("alert")).empty());
        } else {
            EXPECT_TRUE(alertMessage().startsWith(c.alert)) << alertMessage().toStdString();
        }
        // Adding both kinds catches a call of the wrong kind as well as a repeated one: the sum is
        // 1 when a nudge is expected and 0 otherwise.
        EXPECT_EQ(side.callsOf(QStringLiteral("install")).size() +
                      side.callsOf(QStringLiteral("enable")).size(),
                  c.nudge != nullptr ? 1u : 0u);
    }
}

TEST_F(FilterControlTest, BlockedAppsAreSentSortedAndUnblockingAlwaysWorks) {
    startIn("filtering");
    setAppBlocked(&control, settings, "Zoom", true);
    setAppBlocked(&control, settings, "Arc", true);
    settle();
    auto sent = side.callsOf(QStringLiteral("setBlocked"));
    ASSERT_EQ(sent.size(), 2u);
    // Each call carries the full list and not just the change: Zoom was blocked first, yet the
    // second call has both names in sorted order.
    EXPECT_EQ(sent.back().argument.toMap().value("rows").toStringList(),
              (QStringList{"Arc", "Zoom"}));

    // Blocking would be held back in this state, as an earlier test shows, but unblocking is saved
    // and sent at once.
    side.push(ScriptedFilterSide::status("disabled"));
    settle();
    setAppBlocked(&control, settings, "Zoom", false);
    settle();
    EXPECT_EQ(settings.settings().blockedApps, std::set<std::string>{"Arc"});
    sent = side.callsOf(QStringLiteral("setBlocked"));
    EXPECT_EQ(sent.back().argument.toMap().value("rows").toStringList(), QStringList{"Arc"});

    // Without a filter nothing is blocked, but unblocking still works.
    setAppBlocked(nullptr, settings, "Zoom", true);
    setAppBlocked(nullptr, settings, "Arc", false);
    EXPECT_TRUE(settings.settings().blockedApps.empty());
}

// The status stays at its initial value because the push arrives after dispose.
TEST_F(FilterControlTest, DisposedControlNoLongerListens) {
    control.dispose();
    side.push(ScriptedFilterSide::status("filtering"));
    settle();
    EXPECT_EQ(control.status().state, FilterState::unknown);
}

}  // namespace
}  // namespace tovrel
