/*
 * Runs whole traffic sessions on a temporary folder, with a flow source and a clock that the test
 * controls. Starting a session creates the source only if the database file is there, so tests
 * that need flows call writeDatabase() first and started() next. Flows emitted by the source then
 * pass into the live list and the history, and stored() reads back what has reached the disk.
 */
#include "app/session/traffic_session.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/history/history_store.h"
#include "app/session/start_notices.h"
#include "assets/assets.h"
#include "tests/app/session/session_fixture.h"
#include "tests/support/core_application.h"

namespace tovrel {
namespace {

constexpr int kWaitMs = 5000;

LiveFlow localFlow(int64_t sent, int64_t received) {
    return {"Mail", 42, "127.0.0.1", sent, received};
}

// The fixture's members are rebuilt for each test, so no test sees another's folder, settings or
// clock.
class TrafficSessionTest : public ::testing::Test, protected testing::SessionFixture {
  protected:
    // Runs before the first fixture object is built, because SessionFixture relies on the
    // application and the assets being there.
    static void SetUpTestSuite() {
        testing::ensureCoreApplication();
        initAssets();
    }

    // A started session whose feed start has ended.
    std::unique_ptr<TrafficSession> started() {
        // Without a database the start also ends, but source stays null; callers that emit flows
        // must have written the file.
        auto session = std::make_unique<TrafficSession>(sessionSetup());
        session->start();
        const TrafficSession* shown = session.get();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown->starting(); }, kWaitMs));
        return session;
    }

    // Opens the history file a second time, even beside a live session, so it shows saved records
    // and not those still in memory. A failed open is recorded as a test failure and gives an
    // empty snapshot.
    HistorySnapshot stored() {
        auto store = HistoryStore::open(dir() / "history.sqlite", nowMs);
        EXPECT_TRUE(store);
        return store ? store->load() : HistorySnapshot{};
    }
};

TEST_F(TrafficSessionTest, WithoutDatabaseTheNoticeStaysAndNoFeedStarts) {
    TrafficSession session(sessionSetup());
    EXPECT_TRUE(session.starting());
    EXPECT_EQ(session.monitoringLine(), "starting");
    // The spies are attached before start() so that no change is missed.
    QSignalSpy notices(&session, &TrafficSession::noticeChanged);
    QSignalSpy startings(&session, &TrafficSession::startingChanged);

    session.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.starting(); }, kWaitMs));
    EXPECT_EQ(session.notice(), std::string(kMissingDatabaseNotice));
    EXPECT_EQ(session.monitoringLine(), "not reading — see the message in the window");
    // The factory was never called, so no source exists.
    EXPECT_EQ(source, nullptr);
    EXPECT_FALSE(session.feedClockMs());
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(startings.count(), 1);
}

TEST_F(TrafficSessionTest, DeliveredListsAreRecordedAndStreamErrorsLastUntilTheNextList) {
    writeDatabase();
    auto session = started();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(session->notice());
    EXPECT_EQ(session->monitoringLine(), "this computer, through scripted flows");
    ASSERT_TRUE(session->feedClockMs());

    // Observers query the history on `trafficChanged` and then hear of the live list.
    std::vector<std::string> heard;
    // The live list must already be replaced when trafficChanged arrives: the observer reads one
    // entry from it, giving "traffic 1" before "live Mail".
    QObject::connect(session.get(), &TrafficSession::trafficChanged, session.get(), [&] {
        heard.push_back("traffic " + std::to_string(session->liveList()->size()));
    });
    QObject::connect(
        session.get(), &TrafficSession::liveListDelivered, session.get(),
        [&](const TrafficList& list) { heard.push_back("live " + list->front().app.id); });
    emit source->flows({localFlow(5000, 7000)});
    // Checked without waiting, so delivery has to be complete when emit returns.
    EXPECT_EQ(heard, (std::vector<std::string>{"traffic 1", "live Mail"}));
    const TrafficList onScreen = session->history().query(Period::all, nowMs, {});
    ASSERT_EQ(onScreen->size(), 1u);
    EXPECT_EQ(onScreen->front().app.id, "Mail");

    emit source->failed(QStringLiteral("sock_diag failed five times"));
    EXPECT_EQ(session->notice(), "Bad state: sock_diag failed five times");
    EXPECT_EQ(session->monitoringLine(), "not reading — see the message in the window");
    // Any new list clears the error, however small its flows are.
    emit source->flows({localFlow(1, 1)});
    EXPECT_FALSE(session->notice());
}

TEST_F(TrafficSessionTest, OnlyTheFirstExitRequestCountsAndNoneCanCutTheFinalCheckpoint) {
    writeDatabase();
    auto session = started();
    emit source->flows({localFlow(5000, 7000)});
    session->requestExit();
    // The first request has saved what was recorded so far.
    ASSERT_EQ(stored().minuteRecords.size(), 1u);
    EXPECT_EQ(stored().minuteRecords.front().sent, 1000);  // a fifth of the five-sample total

    // Impatient second requests while the application shuts down: ignored, nothing saved.
    nowMs += 60'000;
    emit source->flows({localFlow(5000, 0)});
    session->requestExit();
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored().minuteRecords.size(), 1u);

    // The end saves the rest and checkpoints the log into the file.
    session.reset();
    const std::filesystem::path wal = dir() / "history.sqlite-wal";
    // SQLite may delete its log or leave it empty; both mean that the data is in the main file.
    EXPECT_TRUE(!std::filesystem::exists(wal) || std::filesystem::file_size(wal) == 0);
    // Exit signals stay ignored past the session's end: without that this process ends here.
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_EQ(stored().minuteRecords.size(), 2u);
    // Gives later tests in this process the normal signal actions back.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

TEST_F(TrafficSessionTest, TheStoresMessageReachesItsObservers) {
    // Text that SQLite cannot open as a database, put in place before the session starts.
    std::ofstream(dir() / "history.sqlite") << "not a database, but somebody's file";
    TrafficSession session(sessionSetup());
    EXPECT_FALSE(session.storeMessage());
    QSignalSpy messages(&session, &TrafficSession::storeMessageChanged);
    session.start();
    // No wait is needed, as the store is opened within start() itself.
    ASSERT_EQ(messages.count(), 1);
    ASSERT_TRUE(session.storeMessage());
    EXPECT_TRUE(session.storeMessage()->starts_with("The old history was set aside as "))
        << *session.storeMessage();
    session.save();
    EXPECT_EQ(messages.count(), 1) << "a message is told once";
}

// The session follows the settings store it was given. A theme change must not disturb its
// observers, while going from 30 to 7 days announces the traffic once.
TEST_F(TrafficSessionTest, RetentionChangeReachesTheHistoryOnce) {
    auto session = started();
    QSignalSpy changes(session.get(), &TrafficSession::trafficChanged);
    EXPECT_EQ(session->history().retentionDays(), 30);
    settings.update(settings.settings().copyWith({.themeMode = ThemeMode::dark}));
    EXPECT_EQ(changes.count(), 0);
    settings.update(settings.settings().copyWith({.retention = Retention::days7}));
    EXPECT_EQ(session->history().retentionDays(), 7);
    EXPECT_EQ(changes.count(), 1);
}

}  // namespace
}  // namespace tovrel
