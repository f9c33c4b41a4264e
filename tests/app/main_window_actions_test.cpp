/*
 * Exercises the row menu, the confirmation banners and the settings dialog of a real main window,
 * with traffic rows put straight into the session. Ending a process goes through a real process
 * control to real child processes, while the filter is played by a scripted side at the other end
 * of a method channel. Scripted answers and stored settings have to be in place before the window
 * opens, because the window asks for the filter state at launch. Replies and repaints arrive
 * through the event loop, so the tests let it turn before they check.
 */
#include "app/ui/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/filter/filter_control.h"
#include "app/platform/channel/method_channel.h"
#include "app/platform/linux/linux_process_control.h"
#include "app/ui/app_list.h"
#include "app/ui/banner_strip.h"
#include "app/ui/row_actions.h"
#include "app/ui/row_menu.h"
#include "app/ui/settings_dialog.h"
#include "tests/app/filter/scripted_filter_side.h"
#include "tests/app/window_fixture.h"
#include "tests/support/child_process.h"

namespace tovrel {
namespace {

using testing::ScriptedFilterSide;
using testing::WindowFixture;

class MainWindowActionsTest : public ::testing::Test, protected WindowFixture {
  protected:
    std::vector<QString> bannerTexts(const MainWindow& window) const {
        QCoreApplication::processEvents();  // new strips show on the next turn
        std::vector<QString> texts;
        // The search also returns strips that are hidden, so they are sorted out here. isVisibleTo
        // asks whether a strip would show if the window did, which does not depend on the window
        // being on screen.
        for (const auto* strip : window.findChildren<BannerStrip*>()) {
            if (!strip->isVisibleTo(&window)) continue;
            for (const QLabel* label : strip->findChildren<QLabel*>())
                texts.push_back(label->text());
        }
        return texts;
    }
    // Gives the first button on a visible strip, passing over strips without one. The result is
    // null when no strip asks anything, so callers assert on it before clicking.
    QPushButton* bannerAction(const MainWindow& window) const {
        QCoreApplication::processEvents();
        for (auto* strip : window.findChildren<BannerStrip*>()) {
            if (!strip->isVisibleTo(&window)) continue;
            if (auto* button = strip->findChild<QPushButton*>()) return button;
        }
        return nullptr;
    }
    // The totals equal the single destination, 100 sent and 200 received, so the row is consistent
    // in itself. An empty pid set makes a row that can be blocked but has no process to end.
    static AppTraffic rowOf(const std::string& name, std::set<int64_t> pids) {
        AppTraffic record;
        record.app = TrafficApp{name, name, std::move(pids)};
        record.destinations[{"DE", "DE", "Hetzner"}] = {100, 200};
        record.sent = 100;
        record.received = 200;
        record.sentBars.assign(kBarSlots, 0);
        record.receivedBars.assign(kBarSlots, 0);
        return record;
    }
    void ingest(const AppTraffic& record) {
        session->ingest(
            std::make_shared<const std::vector<AppTraffic>>(std::vector<AppTraffic>{record}));
    }
    // Chooses `action` in the row menu of `app`, as a tap on its item would.
    static void chooseInRowMenu(MainWindow& window, const std::string& app, ProcessAction action) {
        // The assertions here leave only this helper, so a test carries on after a failure in it.
        // Checking that the action is offered comes before choosing it; otherwise an item absent
        // from the menu could go unnoticed.
        RowMenu* menu = window.appList().openMenu(app, QPoint(10, 10));
        ASSERT_NE(menu, nullptr);
        std::vector<ProcessAction> offered;
        for (const RowMenuItem& item : menu->items()) {
            if (item.action) offered.push_back(*item.action);
        }
        ASSERT_NE(std::find(offered.begin(), offered.end(), action), offered.end());
        menu->choose(action);
    }
    // One turn may not be enough, because handling an event can post another: a reply over the
    // channel may lead to a further call or a repaint. Twenty turns leave room for such chains
    // without waiting on the clock.
    static void settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }

    LinuxProcessControl processes;
    // Must stay above filterSide, which is built on this channel; members are destroyed in reverse
    // order, so the channel also outlives it.
    MethodChannel filterEnd{QStringLiteral("tovrel/filter")};
    ScriptedFilterSide filterSide{filterEnd};
};

TEST_F(MainWindowActionsTest, QuitAndKillEndARealChildAfterTheQuestion) {
    MainWindowSetup windowSetup = setup();
    windowSetup.processControl = &processes;
    auto window = openWindow(1200, 800, windowSetup);
    // The child sleeps far longer than the test needs, so it can only end in time through the
    // signal sent by the window.
    testing::ChildProcess child("/bin/sleep", {"30"});
    const AppTraffic row = rowOf("sleep", {child.pid()});
    ingest(row);

    chooseInRowMenu(*window, "sleep", ProcessAction::quit);
    EXPECT_EQ(bannerTexts(*window),
              std::vector<QString>{"Ask sleep to quit? That asks process to close, and it may "
                                   "refuse if it has unsaved work."});
    QPushButton* quit = bannerAction(*window);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), QStringLiteral("Quit"));
    // Choosing Quit in the menu has only raised the question. The process may not be signalled
    // before the button is clicked.
    EXPECT_TRUE(child.running());
    QTest::mouseClick(quit, Qt::LeftButton);
    // The child is reported as ended by SIGTERM, which shows that Quit asks rather than forces.
    // Reaping also removes the process entry; a zombie would still hold its pid, and the Kill
    // below could not find the process gone.
    EXPECT_EQ(child.reap(), SIGTERM);
    EXPECT_TRUE(bannerTexts(*window).empty());

    // The process has gone by the time Kill is confirmed: the window says so.
    chooseInRowMenu(*window, "sleep", ProcessAction::kill);
    QPushButton* kill = bannerAction(*window);
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->text(), QStringLiteral("Kill"));
    QTest::mouseClick(kill, Qt::LeftButton);
    settle();
    EXPECT_EQ(window->viewState().message, "sleep is not running any more.");

    // Dismissing the question ends nothing.
    testing::ChildProcess other("/bin/sleep", {"31"});
    // Goes to the window directly, since the row in the session still carries the pid of the first
    // child. The new row puts the second child's pid into the question.
    window->onProcessAction(rowOf("sleep", {other.pid()}), ProcessAction::kill);
    EXPECT_TRUE(window->rowActions().pendingEnd().has_value());
    window->rowActions().dismissEnd();
    EXPECT_FALSE(window->rowActions().pendingEnd().has_value());
    EXPECT_TRUE(other.running());
}

TEST_F(MainWindowActionsTest, BlockFollowsTheFilterAndLaunchAsksForItOnce) {
    filterSide.answer(QStringLiteral("state"), "disabled");
    filterSide.answer(QStringLiteral("enable"), "filtering");
    // A blocked app already in the settings is what makes launch switch the filter on. With an
    // empty list the window leaves the filter alone.
    settings.update(settings.settings().copyWith({.blockedApps = std::set<std::string>{"Zoom"}}));
    MainWindowSetup windowSetup = setup();
    windowSetup.filterChannel = &filterEnd;
    auto window = openWindow(1200, 800, windowSetup);
    settle();
    // Launch found the filter off and switched it on; once filtering, it was updated once.
    EXPECT_EQ(filterSide.callsOf(QStringLiteral("enable")).size(), 1u);
    EXPECT_EQ(filterSide.callsOf(QStringLiteral("update")).size(), 1u);
    ASSERT_NE(window->rowActions().filterControl(), nullptr);
    EXPECT_EQ(window->rowActions().filterControl()->status().state, FilterState::filtering);

    session->ingest(std::make_shared<const std::vector<AppTraffic>>(
        std::vector<AppTraffic>{rowOf("Arc", {}), rowOf("Zoom", {})}));
    chooseInRowMenu(*window, "Arc", ProcessAction::block);
    settle();
    // The stored list and what the window shows as blocked are two separate sets. They agree here
    // only because the filter is running.
    EXPECT_EQ(settings.settings().blockedApps, (std::set<std::string>{"Arc", "Zoom"}));
    EXPECT_EQ(window->blockedShown(), (std::set<std::string>{"Arc", "Zoom"}));
    chooseInRowMenu(*window, "Arc", ProcessAction::unblock);
    settle();

    // Switched off: nothing shows blocked and the row offers Block, though the list is kept.
    filterSide.push(ScriptedFilterSide::status("disabled"));
    settle();
    EXPECT_TRUE(window->blockedShown().empty());
    EXPECT_EQ(settings.settings().blockedApps, std::set<std::string>{"Zoom"});
    // Zoom is still in the stored list, yet the menu has to offer Block, because the menu goes by
    // what is in force. The choice cannot add to the list, so its visible effect is the second
    // enable; the first came at launch.
    chooseInRowMenu(*window, "Zoom", ProcessAction::block);
    settle();
    EXPECT_EQ(filterSide.callsOf(QStringLiteral("enable")).size(), 2u);  // asked for the filter

    // Unblock is offered only while Zoom is shown as blocked, so the filter has to be filtering
    // again before the menu opens.
    filterSide.push(ScriptedFilterSide::status("filtering"));
    settle();
    chooseInRowMenu(*window, "Zoom", ProcessAction::unblock);
    settle();
    EXPECT_TRUE(settings.settings().blockedApps.empty());
    const auto sent = filterSide.callsOf(QStringLiteral("setBlocked"));
    ASSERT_FALSE(sent.empty());
    // Only the last list sent counts, as it replaces the earlier ones. It has to be empty, or Zoom
    // would stay blocked after its removal from the settings.
    EXPECT_TRUE(sent.back().argument.toMap().value("rows").toList().isEmpty());
    // The filter has come back to filtering since launch, but the update is not repeated.
    EXPECT_EQ(filterSide.callsOf(QStringLiteral("update")).size(), 1u);
}

TEST_F(MainWindowActionsTest, LaunchWithNothingBlockedDoesNotAskForTheFilter) {
    // Even a filter that is not installed brings up neither an installation nor an alert, since
    // there is nothing to block.
    filterSide.answer(QStringLiteral("state"), "notInstalled");
    MainWindowSetup windowSetup = setup();
    windowSetup.filterChannel = &filterEnd;
    auto window = openWindow(1200, 800, windowSetup);
    settle();
    EXPECT_EQ(window->rowActions().filterControl()->status().state, FilterState::notInstalled);
    EXPECT_TRUE(filterSide.callsOf(QStringLiteral("install")).empty());
    EXPECT_TRUE(filterSide.callsOf(QStringLiteral("alert")).empty());
}

TEST_F(MainWindowActionsTest, SettingsShowTheFilterAndItsButtons) {
    filterSide.answer(QStringLiteral("state"), "filtering");
    settings.update(settings.settings().copyWith({.blockedApps = std::set<std::string>{"Zoom"}}));
    MainWindowSetup windowSetup = setup();
    windowSetup.filterChannel = &filterEnd;
    auto window = openWindow(1200, 800, windowSetup);
    settle();
    window->openSettings();
    // Matches part of a label and skips hidden ones, so text that the dialog holds but does not
    // show cannot satisfy a check.
    auto shows = [&](const QString& text) {
        for (const QLabel* label : window->settingsDialog()->findChildren<QLabel*>()) {
            if (label->isVisibleTo(window->settingsDialog()) && label->text().contains(text)) {
                return true;
            }
        }
        return false;
    };
    // Compares the whole text, because the captions for turning the filter on and off differ only
    // in their last word or so.
    auto button = [&](const QString& text) -> QAbstractButton* {
        for (auto* found : window->settingsDialog()->findChildren<QAbstractButton*>()) {
            if (found->text() == text && found->isVisibleTo(window->settingsDialog())) return found;
        }
        return nullptr;
    };
    EXPECT_TRUE(shows(QStringLiteral("The filter is on. Blocked apps are blocked.")));
    EXPECT_TRUE(shows(QStringLiteral("1 process is marked blocked.")));
    QAbstractButton* off = button(QStringLiteral("Turn the filter off"));
    ASSERT_NE(off, nullptr);
    // Has to be set before the click, which sends the call that this answers.
    filterSide.answer(QStringLiteral("disable"), "disabled");
    QTest::mouseClick(off, Qt::LeftButton);
    settle();
    EXPECT_EQ(filterSide.callsOf(QStringLiteral("disable")).size(), 1u);
    EXPECT_TRUE(shows(QStringLiteral("switched off, so nothing is blocked.")));
    // The count stays at 1 with the filter off: switching off keeps the blocked list, and only the
    // wording changes from blocked to will be blocked.
    EXPECT_TRUE(shows(QStringLiteral("1 process will be blocked once the filter is on.")));
    EXPECT_NE(button(QStringLiteral("Turn the filter on")), nullptr);
}

}  // namespace
}  // namespace tovrel
