/*
 * Exercises the panes around the app list in a whole MainWindow: the history strip, the summary,
 * the toolbar title and the settings panel. Traffic goes in through session->ingest(), with nowMs
 * as the clock that dates it. Clicks and drags are then sent to the real widgets, and the results
 * are read back from the window's derivation, its view state and the panes' contents. The settings
 * tests find buttons and labels by their visible text through panelButton() and panelShows(),
 * which work on the open panel.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "app/ui/history_strip.h"
#include "app/ui/live_pill.h"
#include "app/ui/main_window.h"
#include "app/ui/middle_area.h"
#include "app/ui/settings_dialog.h"
#include "app/ui/summary_pane.h"
#include "app/ui/title_tovrel.h"
#include "app/ui/toolbar.h"
#include "app/ui/unit_toggle.h"
#include "app/ui/view_switch.h"
#include "app/ui/window_title.h"
#include "tests/app/history/history_test_support.h"
#include "tests/app/model/traffic_records.h"
#include "tests/app/window_fixture.h"

namespace tovrel {
namespace {

using testing::app;
using testing::listOf;
using testing::TimeZone;
using testing::WindowFixture;

constexpr int64_t kDayMs = 86'400'000;

class MainWindowPanesTest : public ::testing::Test, protected WindowFixture {
  protected:
    std::unique_ptr<MainWindow> open(int width = 1200, int height = 900) {
        return openWindow(width, height);
    }

    // Clicks the middle of day `day` on the strip's bars, or drags from `day` to `to`.
    static void pick(HistoryStrip& strip, int day, std::optional<int> to = std::nullopt) {
        HistoryBarsArea& bars = strip.bars();
        // Each day has an equal share of the width, and a click goes to the middle of its slot.
        // With 30 days on 600 pixels a slot is 20 wide, so day 26 is hit at x = 530.
        const double slot = bars.width() / static_cast<double>(bars.inputs().days.size());
        const auto at = [&](int index) {
            return QPoint(static_cast<int>((index + 0.5) * slot), bars.height() / 2);
        };
        QTest::mousePress(&bars, Qt::LeftButton, {}, at(day));
        if (to) {
            // The move names no button as changed but the left one as still held, which is what
            // makes it part of a drag. sendEvent() handles it before the release below is sent.
            QMouseEvent move(QEvent::MouseMove, QPointF(at(*to)),
                             bars.mapToGlobal(QPointF(at(*to))), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(&bars, &move);
        }
        QTest::mouseRelease(&bars, Qt::LeftButton, {}, at(to.value_or(day)));
    }

    // Which day a record falls on depends on the time zone, so this is a member and lasts for the
    // whole test body.
    const TimeZone zone{"UTC0"};
};

TEST_F(MainWindowPanesTest, PickingDaysOnTheStripNarrowsTheListAndTheSummary) {
    auto window = open();
    // Mail sent 5 KB three days ago, Safari 10 KB today (a fifth of each live window is kept
    // per second).
    const int64_t today = nowMs;
    // The clock goes back before Mail is ingested and returns before Safari, so the two land on
    // different days. A fifth of 25,600 is 5,120 bytes (5.0 KB) and a fifth of 51,200 is 10,240
    // (10.0 KB), which gives the 15.0 KB total below.
    nowMs = today - 3 * kDayMs;
    session->ingest(listOf({app("Mail", {{"DE", "DE", "Hetzner", 25'600, 0}})}));
    nowMs = today;
    session->ingest(listOf({app("Safari", {{"US", "US", "Google", 51'200, 0}})}));
    // The last live list names no app, so the two apps counted below come from what was recorded
    // earlier.
    session->ingest(listOf({}));

    HistoryStrip& strip = window->historyStrip();
    const std::size_t days = strip.inputs().days.size();
    ASSERT_EQ(days, 30u);
    EXPECT_EQ(window->derivation().visible->size(), 2u);
    EXPECT_EQ(window->summaryPane().content().total, "15.0 KB");
    EXPECT_TRUE(strip.livePill().isLive());
    EXPECT_EQ(strip.phrase(), QStringLiteral("Showing right now"));

    // Today is the last bar, index 29, so three days ago is 30 - 4 = 26.
    const int mailDay = static_cast<int>(days) - 4;
    pick(strip, mailDay);
    ASSERT_TRUE(window->viewState().range);
    EXPECT_EQ(testing::ids(window->derivation().visible), std::vector<std::string>{"Mail"});
    EXPECT_EQ(window->summaryPane().content().total, "5.0 KB");
    EXPECT_EQ(window->summaryPane().content().operators.front().name, "Hetzner");
    // Only the opening word is compared, which keeps the test independent of how the day is
    // written.
    EXPECT_EQ(strip.phrase().left(8), QStringLiteral("Showing "));
    EXPECT_FALSE(strip.livePill().isLive());
    EXPECT_TRUE(strip.sentence().contains(QStringLiteral("dragged on the bars")));

    // Dragging from Mail's day to today covers both again, as four days.
    pick(strip, mailDay, static_cast<int>(days) - 1);
    EXPECT_EQ(window->derivation().visible->size(), 2u);
    // Both ends count: bars 26 to 29 are four days.
    EXPECT_EQ(strip.phrase(), QStringLiteral("Showing 4 days"));
    EXPECT_EQ(strip.inputs().sent, 15 * 1024);

    // The pill returns to the period.
    QTest::mouseClick(&strip.livePill(), Qt::LeftButton);
    EXPECT_FALSE(window->viewState().range);
    EXPECT_TRUE(strip.livePill().isLive());
    EXPECT_EQ(strip.phrase(), QStringLiteral("Showing right now"));
}

TEST_F(MainWindowPanesTest, SummaryFollowsTheSelectionAndKeepsItsUnitChoice) {
    auto window = open();
    session->ingest(listOf({app("Mail", {{"DE", "DE", "Hetzner", 5120, 1024}}),
                            app("Safari", {{"US", "US", "Google", 5120, 0}})}));
    SummaryPane& summary = window->summaryPane();
    // The share is of bytes sent: 5,120 of 10,240. Counting received bytes too would give Mail's
    // destination more than half.
    EXPECT_EQ(summary.content().legend[0].figure, "50.00%");

    QTest::mouseClick(&summary.unitToggle().amounts(), Qt::LeftButton);
    EXPECT_TRUE(summary.showAmounts());
    // A fifth of the window again: 5,120 / 5 is 1.0 KB, and 1,024 / 5 = 204.8 is rounded to 205 B.
    EXPECT_EQ(summary.content().legend[0].figure, "1.0 KB ↑  205 B ↓");

    window->onProcessAction(session->liveList()->front(), ProcessAction::showOnly);
    EXPECT_EQ(summary.content().whereHeading, "Where Mail's data went");
    EXPECT_EQ(summary.content().outRate, "1.0 KB/s");
    // The other destination keeps its row at zero while Mail is selected, and the figure is still
    // an amount, so the new selection did not reset the unit toggle.
    EXPECT_EQ(summary.content().legend[1].figure, "0 B ↑  0 B ↓");
    EXPECT_EQ(window->historyStrip().title(), QStringLiteral("Traffic Totals · Mail"));
}

TEST_F(MainWindowPanesTest, AtItsSmallestTheWindowKeepsEveryPaneAndTheViewSwitch) {
    auto window = open(640, 400);
    // The 640 by 400 asked for is raised to the minimum. The width is the sum of the three panes
    // checked below: 336 + 340 + 320 = 996.
    EXPECT_EQ(window->size(), QSize(996, 600));
    auto* middle = window->findChild<MiddleArea*>();
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->sidebar()->width(), 336);
    EXPECT_GE(middle->centre()->width(), 340);
    EXPECT_EQ(middle->summary()->width(), 320);
    EXPECT_TRUE(window->findChild<Toolbar*>()->viewSwitch().isVisibleTo(window.get()));
    EXPECT_EQ(window->historyStrip().height(), 104);
}

TEST_F(MainWindowPanesTest, WithTheSystemsTitleBarTheTitleNeedsNoRoomForWindowButtons) {
    for (const bool buttons : {true, false}) {
        SCOPED_TRACE(buttons);
        MainWindowSetup s = setup();
        s.windowButtonsInToolbar = buttons;
        auto window = openWindow(1200, 800, s);
        const TitleTovrel& mascot = window->findChild<Toolbar*>()->title().mascot();
        // The mascot's left edge shows the inset in use. Without window buttons in the toolbar it
        // is the full-screen one, although the window is not full screen.
        EXPECT_EQ(mascot.x(), buttons ? WindowTitle::kInset : WindowTitle::kFullScreenInset);
    }
}

// The segment or button labelled `label` in the open settings panel.
QAbstractButton* panelButton(MainWindow& window, const QString& label) {
    SettingsDialog* dialog = window.settingsDialog();
    // Null for a closed panel as well as for a missing label, so a test can assert on the result.
    if (!dialog) return nullptr;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        // Visibility is judged relative to the panel, so a button hidden in its present state is
        // not found. That is how the reset test tells the panel's states apart.
        if (button->text() == label && button->isVisibleTo(dialog)) return button;
    }
    return nullptr;
}

// Matches part of a label's text, so a version or a sentence is found inside a longer line. The
// panel must be open when this is called.
bool panelShows(MainWindow& window, const QString& text) {
    for (const QLabel* label : window.settingsDialog()->findChildren<QLabel*>()) {
        if (label->isVisibleTo(window.settingsDialog()) && label->text().contains(text)) {
            return true;
        }
    }
    return false;
}

TEST_F(MainWindowPanesTest, TheGearOpensSettingsAndASegmentWritesTheSettingsFile) {
    auto window = open();
    auto* gear = window->findChild<QAbstractButton*>(QStringLiteral("settings-button"));
    ASSERT_NE(gear, nullptr);
    QTest::mouseClick(gear, Qt::LeftButton);
    ASSERT_NE(window->settingsDialog(), nullptr);

    QAbstractButton* days7 = panelButton(*window, QStringLiteral("7 days"));
    ASSERT_NE(days7, nullptr);
    EXPECT_EQ(days7->cursor().shape(), Qt::PointingHandCursor);
    // Another retention is set at the start, so the click below is a real change.
    EXPECT_FALSE(days7->isChecked());
    QTest::mouseClick(days7, Qt::LeftButton);
    EXPECT_EQ(settings.settings().retention, Retention::days7);
    // Reads the file back into a new store, which shows that the click itself wrote it, while the
    // panel is still open.
    EXPECT_EQ(SettingsStore::load(dir() / "settings.json").settings().retention, Retention::days7);
    // The panel follows the store, and the history and the strip follow at once.
    EXPECT_TRUE(panelButton(*window, QStringLiteral("7 days"))->isChecked());
    EXPECT_EQ(session->history().retentionDays(), 7);
    EXPECT_EQ(window->historyStrip().inputs().days.size(), 7u);

    // Buttons are looked up by label right before each click, so no pointer is kept across a
    // change to the panel.
    QTest::mouseClick(panelButton(*window, QStringLiteral("Dark")), Qt::LeftButton);
    QTest::mouseClick(panelButton(*window, QStringLiteral("On")), Qt::LeftButton);
    EXPECT_EQ(settings.settings().themeMode, ThemeMode::dark);
    EXPECT_TRUE(settings.settings().showLocal);

    QTest::mouseClick(panelButton(*window, QStringLiteral("Done")), Qt::LeftButton);
    EXPECT_EQ(window->settingsDialog(), nullptr);
}

TEST_F(MainWindowPanesTest, ResetAsksFirstAndDeletesOnlyOnDelete) {
    auto window = open();
    session->ingest(listOf({app("Mail", {{"DE", "DE", "Hetzner", 5120, 0}})}));
    window->openSettings();
    // One turn of the event loop after each click lets queued changes to the panel take effect
    // before it is read.
    const auto settle = [] { QCoreApplication::processEvents(); };

    QTest::mouseClick(panelButton(*window, QStringLiteral("Reset history")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(panelShows(*window, QStringLiteral("Delete everything recorded?")));
    QTest::mouseClick(panelButton(*window, QStringLiteral("Cancel")), Qt::LeftButton);
    settle();
    // Cancel brings the first button back, and both the list and the history still hold Mail.
    EXPECT_NE(panelButton(*window, QStringLiteral("Reset history")), nullptr);
    EXPECT_EQ(window->derivation().visible->size(), 1u);
    EXPECT_TRUE(session->history().oldestMs());

    QTest::mouseClick(panelButton(*window, QStringLiteral("Reset history")), Qt::LeftButton);
    settle();
    QTest::mouseClick(panelButton(*window, QStringLiteral("Delete")), Qt::LeftButton);
    settle();
    // oldestMs() is empty once nothing is recorded, so it tells a deleted history from one that is
    // merely not shown.
    EXPECT_FALSE(session->history().oldestMs());
    EXPECT_TRUE(window->derivation().visible->empty());
    EXPECT_EQ(window->summaryPane().content().total, "0 B");
    EXPECT_NE(panelButton(*window, QStringLiteral("Reset history")), nullptr);

    // A click outside the panel closes it.
    QTest::mouseClick(window->settingsDialog(), Qt::LeftButton, {}, QPoint(5, 5));
    // The point (5, 5) is inside the dialog widget but outside the panel, so the dialog reaches
    // beyond the panel and takes such clicks itself.
    EXPECT_EQ(window->settingsDialog(), nullptr);
}

TEST_F(MainWindowPanesTest, AboutShowsTheVersionAndTheMonitoringLine) {
    writeDatabase();
    auto window = open();
    window->openSettings();
    EXPECT_TRUE(panelShows(*window, QStringLiteral("0.1.0")));
    // The expected text comes from the session, so the test checks that the panel shows the same
    // line and not how it is worded.
    EXPECT_TRUE(panelShows(*window, QString::fromStdString(session->monitoringLine())));
    EXPECT_TRUE(panelShows(*window, QStringLiteral("IP data: IPinfo Lite, CC BY-SA 4.0.")));
    EXPECT_FALSE(panelShows(*window, QStringLiteral("Blocking")));
    QTest::keyClick(window->settingsDialog(), Qt::Key_Escape);
    EXPECT_EQ(window->settingsDialog(), nullptr);
}

}  // namespace
}  // namespace tovrel
