/*
 * Runs LiveFeed from a hand-driven flow source through to its traffic signal, with a small
 * database and operator table from the fixture header. Each list the source emits is resolved and
 * sampled inside the emit call, so the tests can read their signal spies at once, without an event
 * loop. Failures pass through as text, and after stop() nothing is forwarded. The remaining tests
 * cover the errors that create() throws and the order in which findMmdb() picks a file.
 */
#include "app/live/live_feed.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <filesystem>
#include <fstream>

#include "app/live/find_mmdb.h"
#include "core/base/format_error.h"
#include "tests/app/live/live_fixture.h"

namespace tovrel {
namespace {

// A flow source that the test drives by hand: no timers, no processes.
class ScriptedSource : public FlowSource {
  public:
    void start() override {
        ++starts;
        emit started();
    }
    void stop() override { ++stops; }
    QString description() const override { return QStringLiteral("scripted"); }

    void deliver(const LiveFlows& list) { emit flows(list); }
    void fail(const QString& message) { emit failed(message); }

    int starts = 0;
    int stops = 0;
};

class LiveFeedTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time out of each other's
        // directory, which TearDownTestSuite() deletes.
        s_dir =
            std::filesystem::temp_directory_path() / ("live_feed_" + std::to_string(::getpid()));
        std::filesystem::create_directories(s_dir);
        testing::writeLiveDatabase((s_dir / "ipinfo_lite.mmdb").string());
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_dir); }

    std::unique_ptr<LiveFeed> create() {
        auto source = std::make_unique<ScriptedSource>();
        // The feed takes ownership below, so this plain pointer is taken before the move and is
        // valid only while the returned feed lives.
        m_source = source.get();
        return LiveFeed::create(database(), testing::kLiveOperators, std::move(source));
    }
    static std::string database() { return (s_dir / "ipinfo_lite.mmdb").string(); }

    static inline std::filesystem::path s_dir;
    ScriptedSource* m_source = nullptr;
};

TEST_F(LiveFeedTest, DeliversOneTrafficListPerFlowsList) {
    auto feed = create();
    QSignalSpy started(feed.get(), &LiveFeed::started);
    QSignalSpy traffic(feed.get(), &LiveFeed::traffic);
    QSignalSpy failed(feed.get(), &LiveFeed::failed);
    feed->start();
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(m_source->starts, 1);

    // The first two entries end up in one app, Safari, with both pids: the helper process is
    // folded into its parent by name.
    m_source->deliver({{"Safari", 410, "198.51.100.7", 1200, 64000},
                       {"Safari Web Content", 411, "ff02::fb%en0", 10, 0},  // not parseable
                       {"Safari", 410, "8.8.8.8", 300, 900}});
    // A failure between two lists is passed on but is no sample: the clock stands at 2000 after
    // two lists, not at 3000.
    m_source->fail("nettop exited 1");
    m_source->deliver({{"Mail", 520, "2001:db8::5", 5, 5}});

    ASSERT_EQ(traffic.count(), 2);
    const auto first = traffic.at(0).at(0).value<TrafficList>();
    ASSERT_EQ(first->size(), 1u);
    const AppTraffic& safari = first->at(0);
    EXPECT_EQ(safari.app.id, "Safari");
    EXPECT_EQ(safari.app.pids, (std::set<int64_t>{410, 411}));
    const std::vector<std::string> keys = [&] {
        std::vector<std::string> k;
        for (const auto& [d, bytes] : safari.destinations) k.push_back(d.key());
        return k;
    }();
    // The address the database rejects counts as "??" and the sample goes on.
    EXPECT_EQ(keys, (std::vector<std::string>{"NL|US|Nordic Subsidiary", "??|??|Unknown",
                                              "US|US|Google"}));
    EXPECT_EQ(safari.latestSendMs, 1000);

    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "nettop exited 1");
    const auto second = traffic.at(1).at(0).value<TrafficList>();
    ASSERT_EQ(second->size(), 2u);  // Safari's sample is still among the last five
    EXPECT_EQ(second->at(1).destinations.begin()->first.key(), "DE|DE|Deutsche Telekom");
    EXPECT_EQ(feed->clockMs(), 2000);

    // This is the country of the address itself, so NL and not the US of the parent operator.
    EXPECT_EQ(feed->countryOf("198.51.100.7"), "NL");
    EXPECT_EQ(feed->countryOf("10.0.0.1"), std::nullopt);
    EXPECT_EQ(feed->databaseDescription(), "Test data");

    feed->stop();
    EXPECT_EQ(m_source->stops, 1);
    // The feed still owns the source here, so m_source is valid and its signals must be ignored by
    // the stopped feed.
    m_source->deliver({{"Mail", 520, "2001:db8::5", 5, 5}});
    m_source->fail("late");
    EXPECT_EQ(traffic.count(), 2);
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(LiveFeedTest, CreateFailsOnABadDatabaseOrTable) {
    auto source = [] { return std::make_unique<ScriptedSource>(); };
    EXPECT_THROW(
        LiveFeed::create((s_dir / "missing.mmdb").string(), testing::kLiveOperators, source()),
        FormatError);
    const std::string notDatabase = (s_dir / "not.mmdb").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // create() reads it.
    std::ofstream(notDatabase) << "plain text, no metadata";
    try {
        LiveFeed::create(notDatabase, testing::kLiveOperators, source());
        FAIL() << "no error";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "metadata marker not found");
    }
    try {
        LiveFeed::create(database(), R"({"version": 1, "date": "x", "operators": [{"id": 0}]})",
                         source());
        FAIL() << "no error";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "operator id 0 is reserved for Unmapped");
    }
}

TEST_F(LiveFeedTest, FindMmdbTakesTheFirstExistingFile) {
    const std::filesystem::path second = s_dir / "second.mmdb";
    std::ofstream(second) << "x";
    // A missing path and a directory are both skipped. The content plays no part: second.mmdb
    // holds a single letter and is still chosen.
    EXPECT_EQ(findMmdb({s_dir / "none.mmdb", s_dir, second, database()}), second);
    EXPECT_EQ(findMmdb({database(), second}), database());
    EXPECT_EQ(findMmdb({s_dir / "none.mmdb", s_dir}), std::nullopt);
    EXPECT_EQ(findMmdb({}), std::nullopt);
}

}  // namespace
}  // namespace tovrel
