#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/platform/file_saver.h"

#include "app/session/traffic_session.h"
#include "app/ui/country_table.h"
#include "app/ui/map_overlays.h"
#include "app/ui/toolbar.h"
#include "app/ui/tovrel_map.h"
#include "app/ui/view_switch.h"
#include "tests/app/window_fixture.h"

namespace tovrel {
namespace {

class MainWindowMapTest : public ::testing::Test, protected testing::WindowFixture {
  protected:
    // A window whose map shows Germany, reached by Mail and, less, by Chat.
    std::unique_ptr<MainWindow> openWithTraffic() {
        // The database is written before the window opens, so that both addresses can be placed in
        // a country when the flows arrive.
        writeDatabase();
        auto window = openWindow(1400, 900);
        // Mail moves 9000 bytes each way and Chat 10, so Mail is clearly the busiest app on the
        // node they share.
        emit source->flows(
            {{"Mail", 42, "192.0.2.1", 9000, 9000}, {"Chat", 43, "192.0.2.2", 10, 10}});
        map = window->findChild<TovrelMap*>();
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns the window. After a failure the test therefore goes on.
        EXPECT_NE(map, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([this] { return map->hasCountries(); }, 5000));
        // Grabbing renders the map at once, so the clicks that follow meet a map that has been
        // drawn.
        map->grab();
        return window;
    }

    // Belongs to the window and is valid only while the test holds that window.
    TovrelMap* map = nullptr;
};

TEST_F(MainWindowMapTest, AClickOnANodeSelectsItsBusiestAppAndASecondClickDeselects) {
    auto window = openWithTraffic();
    const std::optional<QPointF> germany = map->viewPositionOf("DE");
    ASSERT_TRUE(germany);
    QTest::mouseClick(map, Qt::LeftButton, {}, germany->toPoint());
    EXPECT_EQ(window->viewState().selectedApp, "Mail");
    EXPECT_EQ(window->derivation().selectionLabel, "Mail") << "the banner and panes follow";
    map->grab();
    // The position is asked for again after the redraw instead of reusing the first one, as
    // selecting an app may change what the map draws.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->viewPositionOf("DE")->toPoint());
    EXPECT_EQ(window->viewState().selectedApp, std::nullopt);
}

TEST_F(MainWindowMapTest, TheViewSwitchFlipsTheMapAndTheListsFollowItsTarget) {
    auto window = openWithTraffic();
    ViewSwitch& viewSwitch = window->findChild<Toolbar*>()->viewSwitch();
    // The list view is checked right after the click with no waiting, so it must follow the target
    // of the flip and not its end.
    QTest::mouseClick(&viewSwitch.segment(MapView::jurisdiction), Qt::LeftButton);
    EXPECT_EQ(window->viewState().listView, MapView::jurisdiction) << "at once, as the flip starts";
}

TEST_F(MainWindowMapTest, TheToggleShowsTheCountryTableAndItsHeadersSort) {
    auto window = openWithTraffic();
    auto* toggle = window->findChild<MapTableToggle*>();
    auto* table = window->findChild<CountryTable*>();
    ASSERT_TRUE(toggle && table);
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show as a table"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(map->isVisible());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show the map"));
    // Both apps reach the same country and so share one row. They are listed by name, which puts
    // Chat before the busier Mail.
    ASSERT_EQ(table->inputs().rows.size(), 1u);
    EXPECT_EQ(table->inputs().rows[0].code, "DE");
    EXPECT_EQ(table->inputs().rows[0].apps, (std::vector<std::string>{"Chat", "Mail"}));

    QAbstractButton* sent = nullptr;
    for (auto* button : table->findChildren<QAbstractButton*>()) {
        // Header buttons are told apart by their accessible name, so renaming that text breaks
        // this lookup as well as what a screen reader says.
        if (button->accessibleName() == QStringLiteral("Sort by Sent")) sent = button;
    }
    ASSERT_NE(sent, nullptr);
    QTest::mouseClick(sent, Qt::LeftButton);
    EXPECT_EQ(table->inputs().sort.column, CountryColumn::sent);
    EXPECT_TRUE(table->inputs().sort.descending);

    // With the map hidden the switch flips at once, back and forth.
    ViewSwitch& viewSwitch = window->findChild<Toolbar*>()->viewSwitch();
    QTest::mouseClick(&viewSwitch.segment(MapView::jurisdiction), Qt::LeftButton);
    EXPECT_EQ(table->inputs().view, MapView::jurisdiction);
    QTest::mouseClick(&viewSwitch.segment(MapView::location), Qt::LeftButton);
    EXPECT_EQ(window->viewState().listView, MapView::location);
    EXPECT_EQ(table->inputs().view, MapView::location);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(map->isVisible());
    EXPECT_FALSE(table->isVisible());
}

// A save panel that answers at once with what the test set, and remembers the name offered.
class AnsweringFileSaver : public FileSaver {
  public:
    void askWhereToSave(const std::string& suggestedName, Chosen onChosen,
                        Failure onError) override {
        offered = suggestedName;
        // A set error wins over any path. Without an error the path is passed on as it is, and an
        // empty one stands for a cancelled panel.
        if (error) {
            onError(*error);
        } else {
            onChosen(path);
        }
    }

    std::optional<std::string> path;
    std::optional<std::string> error;
    std::string offered;
};

// The window's console lines while it lives.
class LogLines {
  public:
    LogLines() {
        lines().clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                               const QString& line) { lines().push_back(line); });
    }
    // Puts the earlier handler back, so later tests log as before.
    ~LogLines() { qInstallMessageHandler(m_previous); }
    static std::vector<QString>& lines() {
        static std::vector<QString> recorded;
        return recorded;
    }

  private:
    QtMessageHandler m_previous;
};

// Reads in binary, so line ends reach the checks unchanged. A file that cannot be opened gives an
// empty string, which then fails the check on its first line.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(MainWindowMapTest, TheExportButtonSavesTheCountryTableInTheViewShown) {
    AnsweringFileSaver saver;
    MainWindowSetup s = setup();
    s.fileSaver = &saver;
    writeDatabase();
    auto window = openWindow(1400, 900, std::move(s));
    emit source->flows({{"Mail", 42, "192.0.2.1", 9000, 9000}, {"Chat", 43, "192.0.2.2", 10, 10}});
    map = window->findChild<TovrelMap*>();
    ASSERT_TRUE(QTest::qWaitFor([this] { return map->hasCountries(); }, 5000));
    auto* button = window->findChild<QAbstractButton*>(QStringLiteral("map-table-export"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Export the table"));
    EXPECT_TRUE(button->isVisible()) << "offered over the map as well as over the table";

    const std::filesystem::path target = dir() / "countries.csv";
    // Set before the click, because the saver calls back before the click returns.
    saver.path = target.string();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(saver.offered.starts_with("tovrel-countries-")) << saver.offered;
    EXPECT_TRUE(saver.offered.ends_with(".csv")) << saver.offered;
    const std::string byLocation = readFile(target);
    EXPECT_TRUE(byLocation.starts_with("server_country,country_name,")) << byLocation;
    // The leading line break ties the match to the start of a row, so DE inside another field does
    // not count.
    EXPECT_NE(byLocation.find("\nDE,Germany,yes,"), std::string::npos) << byLocation;
    EXPECT_NE(byLocation.find(",Chat; Mail,no\n"), std::string::npos)
        << "names, not ids, in lower-case order: " << byLocation;

    ViewSwitch& viewSwitch = window->findChild<Toolbar*>()->viewSwitch();
    QTest::mouseClick(&viewSwitch.segment(MapView::jurisdiction), Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // The same file is written again, so this also shows that an export replaces the earlier
    // content. The first column now names the operator's country instead of the server's.
    EXPECT_TRUE(readFile(target).starts_with("operator_country,country_name,"));
}

TEST_F(MainWindowMapTest, ACancelledOrFailedCountryExportWritesNothingAndLogsOnlyFailures) {
    AnsweringFileSaver saver;
    MainWindowSetup s = setup();
    s.fileSaver = &saver;
    auto window = openWindow(1200, 800, std::move(s));
    const std::filesystem::path folderInTheWay = dir() / "taken";
    // A directory at the target path makes opening the file fail whatever rights the test runs
    // with, which removing write permission would not do for a privileged user.
    std::filesystem::create_directory(folderInTheWay);
    struct Case {
        const char* what;
        std::optional<std::string> path;
        std::optional<std::string> error;
        bool logged;
    };
    const std::vector<Case> cases = {
        {"the user cancelled", std::nullopt, std::nullopt, false},
        {"the panel failed", std::nullopt, "the window channel is closed", true},
        {"the file cannot be written", folderInTheWay.string(), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saver.path = c.path;
        saver.error = c.error;
        // Created anew for each case, which empties the list, so a failure logged by one case is
        // not counted in the next.
        LogLines log;
        window->exportCountries();
        std::vector<QString> failures;
        for (const QString& line : LogLines::lines()) {
            if (line.contains(QStringLiteral("failed"))) failures.push_back(line);
        }
        // Has to stop the test on a mismatch, since failures[0] is read below and does not exist
        // in an empty list.
        ASSERT_EQ(failures.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_TRUE(
                failures[0].startsWith(QStringLiteral("export of the country table failed: ")))
                << failures[0].toStdString();
        }
        if (c.error) {
            EXPECT_TRUE(failures[0].endsWith(QString::fromStdString(*c.error)));
        }
        // The failed write must leave what was at the path in place.
        EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
    }
}

std::vector<CountryRow> manyRows(int count) {
    std::vector<CountryRow> rows(static_cast<std::size_t>(count));
    // Numbers serve as codes so that each row differs; the other fields keep their defaults, as
    // only the number of rows matters for scrolling.
    for (int i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)].code = std::to_string(i);
    return rows;
}

TEST(CountryTableScrolling, TheHeaderStaysOverTheRowsAndOnlyNeededBarsShow) {
    testing::ensureApp();
    struct Case {
        const char* what;
        QSize size;
        int rows;
        bool sideways;
        bool vertical;
    };
    // 3 rows and the bottom inset fit under 400 pixels, 40 rows do not.
    const std::vector<Case> cases = {
        {"wide and short", {900, 400}, 3, false, false},
        {"narrow and short", {500, 400}, 3, true, false},
        {"wide and long", {900, 400}, 40, false, true},
        {"narrow and long", {500, 400}, 40, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountryTable table([](CountryColumn) {});
        table.resize(c.size);
        CountryTable::Inputs inputs;
        inputs.rows = manyRows(c.rows);
        // Keeps the top 62 pixels free, which is why the header is expected at y = 62 below.
        inputs.topInset = 62;
        table.setInputs(std::move(inputs));
        table.show();
        QScrollArea& area = table.rowsArea();
        EXPECT_EQ(area.horizontalScrollBar()->isVisible(), c.sideways);
        EXPECT_EQ(area.verticalScrollBar()->isVisible(), c.vertical);
        // The rows never shrink below this width. A table 500 pixels wide therefore needs the
        // sideways bar, while one of 900 does not.
        EXPECT_GE(area.widget()->width(), CountryTable::kMinWidth);

        auto* sent = table.findChild<QAbstractButton*>();
        ASSERT_NE(sent, nullptr);
        const QPoint before = sent->mapTo(&table, QPoint(0, 0));
        EXPECT_EQ(before.y(), 62);
        // Both bars go to their end. A bar that is not needed has a maximum of 0, so in those
        // cases the checks below simply say that nothing moved.
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
        const QPoint after = sent->mapTo(&table, QPoint(0, 0));
        EXPECT_EQ(after.y(), 62) << "the header does not scroll away with the rows";
        // The header has to shift left by exactly the scrolled distance, or its titles would no
        // longer stand over their columns.
        EXPECT_EQ(before.x() - after.x(), area.horizontalScrollBar()->value())
            << "but it follows them sideways";
    }
}

TEST(CountryTableText, RatesColumnsAndTitles) {
    // Zero gets a dash, while a rate that would round down to 0 is shown as below one, so that
    // slight traffic is not mistaken for none. 1.5 is rounded up to 2.
    EXPECT_EQ(countryRateText(0), QStringLiteral("\u2013"));
    EXPECT_EQ(countryRateText(0.4), QStringLiteral("<1 B/s"));
    EXPECT_EQ(countryRateText(1.5), QStringLiteral("2 B/s"));
    EXPECT_EQ(countryColumnTitle(CountryColumn::country, MapView::jurisdiction),
              QStringLiteral("Operator country"));
    // Each pair holds the left and right edge of a column. At a width of 640 the columns run from
    // 14 to 626, with 18 between the last two.
    const auto columns = countryTableColumns(640);
    EXPECT_DOUBLE_EQ(columns[0].first, 14);
    EXPECT_DOUBLE_EQ(columns[5].second, 640 - 14);
    EXPECT_DOUBLE_EQ(columns[5].first - columns[4].second, 18);
    // The first column is 1.25 times as wide as the last. The ratio is compared with a tolerance
    // because the edges come from floating-point division.
    EXPECT_NEAR((columns[0].second - columns[0].first) / (columns[5].second - columns[5].first),
                5.0 / 4, 1e-12);
}

}  // namespace
}  // namespace tovrel
