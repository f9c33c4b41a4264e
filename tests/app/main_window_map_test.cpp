#include <gtest/gtest.h>

#include <QTest>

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
        writeDatabase();
        auto window = openWindow(1400, 900);
        emit source->flows(
            {{"Mail", 42, "192.0.2.1", 9000, 9000}, {"Chat", 43, "192.0.2.2", 10, 10}});
        map = window->findChild<TovrelMap*>();
        EXPECT_NE(map, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([this] { return map->hasCountries(); }, 5000));
        map->grab();
        return window;
    }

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
    QTest::mouseClick(map, Qt::LeftButton, {}, map->viewPositionOf("DE")->toPoint());
    EXPECT_EQ(window->viewState().selectedApp, std::nullopt);
}

TEST_F(MainWindowMapTest, TheViewSwitchFlipsTheMapAndTheListsFollowItsTarget) {
    auto window = openWithTraffic();
    ViewSwitch& viewSwitch = window->findChild<Toolbar*>()->viewSwitch();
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
    ASSERT_EQ(table->inputs().rows.size(), 1u);
    EXPECT_EQ(table->inputs().rows[0].code, "DE");
    EXPECT_EQ(table->inputs().rows[0].apps, (std::vector<std::string>{"Chat", "Mail"}));

    QAbstractButton* sent = nullptr;
    for (auto* button : table->findChildren<QAbstractButton*>()) {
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

TEST(CountryTableText, RatesColumnsAndTitles) {
    EXPECT_EQ(countryRateText(0), QStringLiteral("\u2013"));
    EXPECT_EQ(countryRateText(0.4), QStringLiteral("<1 B/s"));
    EXPECT_EQ(countryRateText(1.5), QStringLiteral("2 B/s"));
    EXPECT_EQ(countryColumnTitle(CountryColumn::country, MapView::jurisdiction),
              QStringLiteral("Operator country"));
    const auto columns = countryTableColumns(640);
    EXPECT_DOUBLE_EQ(columns[0].first, 14);
    EXPECT_DOUBLE_EQ(columns[5].second, 640 - 14);
    EXPECT_DOUBLE_EQ(columns[5].first - columns[4].second, 18);
    EXPECT_NEAR((columns[0].second - columns[0].first) / (columns[5].second - columns[5].first),
                5.0 / 4, 1e-12);
}

}  // namespace
}  // namespace tovrel
