/*
 * Drives the app list inside a main window with made-up traffic, mouse clicks and key presses, and
 * checks row menus, row order and empty states. Each test opens a window, feeds records through
 * the fixture's session and then reads the result from the list's own widgets. The clock value
 * nowMs is moved by hand where a test needs time to pass between two sets of records.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "app/platform/file_saver.h"
#include "app/session/traffic_session.h"
#include "app/ui/app_list.h"
#include "app/ui/app_rows_view.h"
#include "app/ui/filter_menu.h"
#include "app/ui/list_empty_state.h"
#include "app/ui/list_header.h"
#include "app/ui/period_bar.h"
#include "app/ui/row_menu.h"
#include "app/ui/search_field.h"
#include "app/ui/toolbar.h"
#include "tests/app/window_fixture.h"

namespace tovrel {
namespace {

using testing::WindowFixture;

// A save panel that is never shown: the row menu only needs exports to be possible.
class NoSaver : public FileSaver {
  public:
    void askWhereToSave(const std::string&, Chosen, Failure) override {}
};

// Builds one app whose name is also its id, so tests can find its row as "row-" plus the name.
// Each operator adds its bytes to sent and twice that to received: 500 gives 500 and 1000.
// Operator names must differ within a record, because a repeat would replace the earlier
// destination while the totals still counted both.
AppTraffic record(const std::string& name, std::set<int64_t> pids,
                  std::vector<std::pair<std::string, int64_t>> operators, double rate = 1) {
    AppTraffic r;
    r.app = {name, name, std::move(pids)};
    for (const auto& [operatorName, bytes] : operators) {
        r.destinations[{"DE", "DE", operatorName}] = {bytes, bytes * 2};
        r.sent += bytes;
        r.received += bytes * 2;
    }
    r.sentBars.assign(kBarSlots, 0);
    r.receivedBars.assign(kBarSlots, 0);
    r.rate = rate;
    return r;
}

// The window setup holds a pointer to saver, so a window must not outlive the fixture; each test
// keeps its window in a local, which is destroyed first.
class AppListWindowTest : public ::testing::Test, protected WindowFixture {
  protected:
    std::unique_ptr<MainWindow> open(int width = 1300, int height = 900) {
        MainWindowSetup s = setup();
        s.fileSaver = &saver;
        return openWindow(width, height, std::move(s));
    }

    // Replaces nothing in the window directly: the records go to the session as one shared,
    // immutable list, and the window shows what the session holds.
    void ingest(MainWindow&, std::vector<AppTraffic> records) {
        session->ingest(std::make_shared<const std::vector<AppTraffic>>(std::move(records)));
    }

    // Keys name a part of a row, such as "menu-Notes" for its menu button. The rectangle is in
    // viewport coordinates, so the click goes to the viewport and not to the view. A failed ASSERT
    // here leaves only this helper, and the calling test runs on.
    static void click(MainWindow& window, const QString& key) {
        AppRowsView& rows = window.appList().rows();
        const auto rect = rows.keyRect(key);
        ASSERT_TRUE(rect) << key.toStdString();
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rect->center());
    }

    // An item without an action becomes a dash, so it still counts when the result is compared
    // with the expected labels.
    static std::vector<std::string> labels(const RowMenu& menu) {
        std::vector<std::string> result;
        for (const RowMenuItem& item : menu.items()) {
            result.push_back(item.action ? std::string(label(*item.action)) : "—");
        }
        return result;
    }

    NoSaver saver;
};

TEST_F(AppListWindowTest, RowMenuOffersWhatThisBuildCarriesOutWithOrWithoutProcessIds) {
    auto window = open();
    ingest(*window,
           {record("Mail", {42}, {{"Telekom", 500}}, 5), record("Notes", {}, {{"KPN", 90}})});
    AppList& list = window->appList();
    ASSERT_EQ(list.shownIds(), (std::vector<std::string>{"Mail", "Notes"}));

    const std::vector<std::string> offered{"Show only this app", "Export", "Copy destinations"};
    // A secondary click on the row opens the menu at the pointer.
    AppRowsView& rows = list.rows();
    const QPoint at = rows.keyRect(QStringLiteral("row-Mail"))->center();
    // The event carries the point twice, local to the viewport and global. sendEvent delivers it
    // before returning, so the menu can be read on the next line.
    QContextMenuEvent secondary(QContextMenuEvent::Mouse, at, rows.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(rows.viewport(), &secondary);
    RowMenu* menu = list.openMenuWidget();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(labels(*menu), offered);
    menu->close();
    EXPECT_EQ(list.openMenuWidget(), nullptr);

    // The menu button opens the same menu; the app without process ids has the same items.
    click(*window, QStringLiteral("menu-Notes"));
    // Fetched again because the pointer from the first menu is no longer valid to use once that
    // menu has closed.
    menu = list.openMenuWidget();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(labels(*menu), offered);
    EXPECT_EQ(rows.toolTipFor(QStringLiteral("menu-Notes")),
              QStringLiteral("What to do with Notes"));

    // Three times down from no highlight, then Return: the third item, "Copy destinations".
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
        QTest::keyClick(menu, static_cast<Qt::Key>(key));
    }
    // The copied text is the app's name on its own line, then one tab-separated line per
    // destination.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Notes\nDE\tDE\tKPN\t18\t36\n"));
    // Chooses the action directly, without pointer or keys, and checks that it reaches the
    // window's view state.
    list.openMenu("Mail", QPoint(10, 10))->choose(ProcessAction::showOnly);
    EXPECT_EQ(window->viewState().selectedApp, "Mail");

    // A window that closes with a menu open takes the menu with it.
    ASSERT_NE(list.openMenu("Mail", QPoint(10, 10)), nullptr);
    // No expectation follows: the test passes if the window can be destroyed while the menu is
    // open.
    window.reset();
}

// Zoom's rate goes from 1 to 50, past Mail's 5, which would put it first. The open menu keeps Mail
// on top even though the clock has moved on; after closing, the same records at a later time bring
// the new order.
TEST_F(AppListWindowTest, AnOpenMenuHoldsTheOrderUntilItCloses) {
    auto window = open();
    ingest(*window,
           {record("Mail", {42}, {{"Telekom", 500}}, 5), record("Zoom", {7}, {{"KPN", 90}}, 1)});
    AppList& list = window->appList();
    RowMenu* menu = list.openMenu("Zoom", QPoint(10, 10));
    nowMs += 5000;
    ingest(*window,
           {record("Mail", {42}, {{"Telekom", 500}}, 5), record("Zoom", {7}, {{"KPN", 90}}, 50)});
    EXPECT_EQ(list.shownIds(), (std::vector<std::string>{"Mail", "Zoom"}));
    menu->close();
    nowMs += 1000;
    ingest(*window,
           {record("Mail", {42}, {{"Telekom", 500}}, 5), record("Zoom", {7}, {{"KPN", 90}}, 50)});
    EXPECT_EQ(list.shownIds(), (std::vector<std::string>{"Zoom", "Mail"}));
}

// Walks through three reasons for an empty list in turn: no traffic yet, a search without matches
// and a filter without matches. The order matters, since each step starts from the state that the
// previous one restored.
TEST_F(AppListWindowTest, EmptyStatesAndTheirButtonsClearSearchOrFilter) {
    auto window = open();
    AppList& list = window->appList();
    ListEmptyState& empty = list.emptyState();
    // isVisibleTo asks whether the widget would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(empty.isVisibleTo(window.get()));
    EXPECT_EQ(empty.state().title, "Nothing has sent or received yet");
    EXPECT_EQ(empty.state().line, "The first connection will appear here.");
    // With no search or filter set there is nothing to undo, so no button is offered.
    EXPECT_FALSE(empty.button().isVisibleTo(window.get()));

    ingest(*window, {record("Mail", {42}, {{"Telekom", 500}}), record("Zoom", {7}, {{"KPN", 90}})});
    EXPECT_FALSE(empty.isVisibleTo(window.get()));

    QLineEdit& field = window->findChild<Toolbar*>()->searchField().input();
    field.setFocus();
    // Typed in lower case, yet it finds "Zoom": the search ignores case.
    QTest::keyClicks(&field, QStringLiteral("zoo"));
    EXPECT_EQ(list.shownIds(), std::vector<std::string>{"Zoom"});
    EXPECT_EQ(list.periodBar().count().text(), QStringLiteral("1 of 2"));
    EXPECT_EQ(list.periodBar().count().toolTip(), QStringLiteral("1 app is hidden by the search"));
    // Escape empties the search, and the count goes away because no app is hidden any more.
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_EQ(list.shownIds().size(), 2u);
    EXPECT_FALSE(list.periodBar().count().isVisibleTo(window.get()));

    QTest::keyClicks(&field, QStringLiteral("nothing here"));
    EXPECT_TRUE(empty.isVisibleTo(window.get()));
    EXPECT_EQ(empty.state().title, "No apps match \"nothing here\"");
    EXPECT_EQ(empty.state().line, "Traffic is still being recorded.");
    ASSERT_TRUE(empty.button().isVisibleTo(window.get()));
    EXPECT_EQ(empty.button().text(), QStringLiteral("Clear search (Esc)"));
    EXPECT_EQ(empty.button().cursor().shape(), Qt::PointingHandCursor);
    // The button does more than empty the field: it also takes the keyboard focus away from it.
    QTest::mouseClick(&empty.button(), Qt::LeftButton);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_FALSE(field.hasFocus());
    EXPECT_EQ(list.shownIds().size(), 2u);

    // A floor that no app reaches: the filter's own empty state and its way out.
    FilterMenuPopup* filter = window->findChild<Toolbar*>()->filterMenu().open();
    const auto& entries = filter->entries();
    // Looked up by its effect and not by position, so the test does not depend on the order of the
    // menu. Entries without a result are passed over.
    const auto mb1 = std::find_if(entries.begin(), entries.end(), [](const FilterMenuEntry& e) {
        return e.result && e.result->floor == SizeFloor::mb1;
    });
    ASSERT_NE(mb1, entries.end());
    // choose wants an index, hence the distance from the start; the ASSERT above rules out the end
    // position.
    filter->choose(static_cast<std::size_t>(mb1 - entries.begin()));
    // Mail has 500 bytes sent and 1000 received and Zoom has 90 and 180, so neither gets near the
    // floor.
    EXPECT_EQ(empty.state().title, "No apps match the filter");
    EXPECT_EQ(empty.button().text(), QStringLiteral("Show everything"));
    QTest::mouseClick(&empty.button(), Qt::LeftButton);
    EXPECT_EQ(window->viewState().filter, TrafficFilter{});
    EXPECT_EQ(list.shownIds().size(), 2u);
}

}  // namespace
}  // namespace tovrel
