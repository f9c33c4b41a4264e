#include <gtest/gtest.h>

#include <QTest>

#include <vector>

#include "app/platform/route_table.h"
#include "app/platform/status_meter.h"
#include "app/ui/main_window.h"
#include "tests/app/window_fixture.h"

namespace tovrel {
namespace {

// Keeps every payload pushed to it.
class RecordingMeter : public StatusMeter {
  public:
    explicit RecordingMeter(std::vector<nlohmann::ordered_json>& payloads) : m_payloads(payloads) {}
    void push(const nlohmann::ordered_json& payload) override { m_payloads.push_back(payload); }

  private:
    // Refers to the fixture's vector, because the window owns the meter and the test must still
    // read the payloads.
    std::vector<nlohmann::ordered_json>& m_payloads;
};

// A routing table with a full tunnel whose server is `server`, read as often as asked.
class TunnelRouteTable : public RouteTable {
  public:
    void read(Routes onRoutes) override {
        ++reads;
        // The two /1 routes together cover all of IPv4 and are more specific than the default, so
        // traffic goes through utun3. The host route to the server leaves by en0 instead, outside
        // the tunnel.
        onRoutes({{"0/1", "10.8.0.1", "UGSc", "utun3"},
                  {"128.0/1", "10.8.0.1", "UGSc", "utun3"},
                  {"default", "192.168.1.1", "UGSc", "en0"},
                  {server, "192.168.1.1", "UGHS", "en0"}});
    }
    std::string server = "192.0.2.7";
    int reads = 0;
};

class MainWindowMeterTest : public ::testing::Test, protected testing::WindowFixture {
  protected:
    MainWindowSetup meterSetup() {
        MainWindowSetup s = setup();
        s.makeStatusMeter = [this](std::function<void()> onOpenSettings) {
            ++metersMade;
            openSettings = std::move(onOpenSettings);
            return std::make_unique<RecordingMeter>(payloads);
        };
        s.routeTable = &routes;
        return s;
    }

    void deliver(std::vector<LiveFlow> flows) {
        // Counted before the emit, so a push made during the signal itself also ends the wait.
        const std::size_t before = payloads.size();
        emit source->flows(flows);
        EXPECT_TRUE(QTest::qWaitFor([&] { return payloads.size() > before; }, 2000));
    }

    std::vector<nlohmann::ordered_json> payloads;
    std::function<void()> openSettings;
    int metersMade = 0;
    TunnelRouteTable routes;
};

TEST_F(MainWindowMeterTest, PushesOnEveryLiveListAndKeepsTheLatestSendThroughQuietSeconds) {
    writeDatabase();
    auto window = openWindow(1200, 800, meterSetup());
    ASSERT_NE(source, nullptr);

    deliver({{"Firefox", 7, "192.0.2.7", 6000, 1000}});
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(metersMade, 1);
    const nlohmann::ordered_json first = payloads.back();
    // The test database knows the country but no operator: everything sent is unmapped.
    EXPECT_EQ(first["latestCountry"], "Operator unknown");
    EXPECT_EQ(first["sentence"], "");
    ASSERT_EQ(first["split"].size(), 1u);
    // One destination took everything that was sent, so its share is the whole.
    EXPECT_EQ(first["split"][0]["fraction"].get<double>(), 1.0);
    ASSERT_EQ(first["apps"].size(), 1u);
    EXPECT_EQ(first["apps"][0]["name"], "Firefox");
    EXPECT_EQ(first["surface"].get<uint32_t>(), TovrelTheme::light().surface);

    // Seconds that only receive: the five-second window soon holds nothing sent.
    for (int i = 0; i < 6; ++i) deliver({{"Firefox", 7, "192.0.2.7", 0, 500}});
    // Six lists with 0 bytes sent outlast the window, yet the last push still names the
    // destination of the first.
    EXPECT_EQ(payloads.back()["latestCountry"], first["latestCountry"]);
    EXPECT_EQ(payloads.back()["latestOperator"], first["latestOperator"]);
    EXPECT_EQ(metersMade, 1);  // made on the first push, then kept

    ASSERT_TRUE(openSettings);
    EXPECT_EQ(window->settingsDialog(), nullptr);
    openSettings();  // "openSettings" from the menu-bar item
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(window->settingsDialog(), nullptr);
}

TEST_F(MainWindowMeterTest, TheVpnExitCountryFollowsTheServerOfTheTunnel) {
    writeDatabase();
    auto window = openWindow(1200, 800, meterSetup());
    EXPECT_EQ(window->vpnExitCountry(), std::nullopt);
    deliver({{"Firefox", 7, "192.0.2.40", 100, 100}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->vpnExitCountry().has_value(); }, 2000));
    EXPECT_EQ(window->vpnExitCountry(), "DE");  // the test database places 192.0.2.0/24 there

    routes.server = "198.51.100.9";  // not in the database: no country
    // The flow is the same as before and only the server differs, so the lost country can only
    // come from the route table.
    deliver({{"Firefox", 7, "192.0.2.40", 100, 100}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->vpnExitCountry().has_value(); }, 2000));
    // A lower bound: one read for each server at least, with extra reads allowed.
    EXPECT_GE(routes.reads, 2);
}

TEST_F(MainWindowMeterTest, WithoutAMenuBarItemNothingIsPushed) {
    writeDatabase();
    MainWindowSetup s = setup();
    auto window = openWindow(1200, 800, std::move(s));
    // Emitted directly, since deliver() would wait for a push and fail when none comes.
    emit source->flows({{"Firefox", 7, "192.0.2.7", 6000, 1000}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(payloads.empty());
    EXPECT_EQ(window->vpnExitCountry(), std::nullopt);
}

}  // namespace
}  // namespace tovrel
