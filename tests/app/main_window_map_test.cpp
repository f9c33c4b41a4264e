#include <gtest/gtest.h>

#include <QTest>

#include "app/session/traffic_session.h"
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

}  // namespace
}  // namespace tovrel
