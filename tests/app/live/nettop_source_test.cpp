#include "app/live/nettop_source.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace tovrel {
namespace {

const QString kFixtures = QStringLiteral(TOVREL_SOURCE_DIR "/tests/fixtures/");

// Qt allows one application object per process and keeps references to argc and argv, so all of
// them are static here and shared by the tests.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "live_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A stand-in nettop that follows a plan of runs (see tests/fixtures/bin/nettop_scripted).
class NettopSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        ASSERT_TRUE(m_dir.isValid());
        qputenv("TOVREL_NETTOP_PLAN", m_dir.path().toUtf8());
    }

    // Opening for writing truncates the file, so a later call replaces the whole plan. Each "@"
    // becomes the fixture path.
    void plan(const QStringList& steps) {
        QFile file(m_dir.filePath("plan"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const auto& step : steps) {
            file.write(step.toUtf8().replace("@", kFixtures.toUtf8()) + "\n");
        }
    }
    QString state(const QString& name) const {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).trimmed();
    }
    int runs() const { return state("runs").toInt(); }

    static NettopOptions standIn(int timeoutMs = 5000) {
        NettopOptions options;
        options.program = kFixtures + "bin/nettop_scripted";
        // A period this short lets many runs or ticks pass within a test, while the timeout stays
        // long unless a test needs a run to be killed.
        options.periodMs = 10;
        options.timeoutMs = timeoutMs;
        return options;
    }

    QTemporaryDir m_dir;
};

TEST_F(NettopSourceTest, FirstRunPrimesThenEachRunEmitsWhatMoved) {
    plan({"print @nettop/first.txt", "print-exit @nettop/second.txt 1", "print @nettop/third.txt"});
    NettopSource source(standIn());
    QSignalSpy started(&source, &FlowSource::started);
    QSignalSpy flows(&source, &FlowSource::flows);
    source.start();
    // wait() sees only signals that arrive while it runs, so started must come after start() has
    // returned.
    ASSERT_TRUE(started.wait(5000));
    EXPECT_EQ(flows.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flows.count() >= 2; }, 5000));
    source.stop();

    // A non-zero exit with output is parsed like any run; standard error never reaches it.
    EXPECT_EQ(flows.at(0).at(0).value<LiveFlows>(),
              (LiveFlows{{"Safari", 410, "142.250.74.110", 500, 2000},
                         {"Safari", 410, "192.168.1.1", 300, 500},
                         {"Mail", 520, "17.57.144.20", 1200, 640}}));
    EXPECT_EQ(flows.at(1).at(0).value<LiveFlows>(),
              (LiveFlows{{"Safari Web Content", 411, "2a00:1450:4001:82b::200e", 50, 100}}));
    EXPECT_EQ(source.failureCount(), 0);
    EXPECT_EQ(state("bad-arguments"), "");
    EXPECT_EQ(state("overlaps"), "");
}

TEST_F(NettopSourceTest, OnlyTheFifthConsecutiveFailureIsReported) {
    // Four failures, a success (which resets the count), then failures without end.
    plan({"exit 3", "exit 3", "exit 3", "exit 3", "print @nettop/first.txt", "exit 3"});
    NettopSource source(standIn());
    QSignalSpy failed(&source, &FlowSource::failed);
    int runsAtReport = 0;
    // The source goes on running after the report, so the run number is noted inside the signal:
    // runs 6 to 10 are the five failures in a row.
    QObject::connect(&source, &FlowSource::failed, &source, [&] { runsAtReport = runs(); });
    source.start();
    // Waiting far beyond the fifth failure would expose a second report, for instance one on every
    // fifth failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.failureCount() >= 15; }, 10000));
    source.stop();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "nettop exited 3");
    EXPECT_EQ(runsAtReport, 10);
}

TEST_F(NettopSourceTest, FailedRunsReportWhyOnTheFifth) {
    // Some messages end in text from the system, so only their start is compared. The killed run
    // reports -9, the negated number of SIGKILL, and the byte \377 cannot occur in valid UTF-8.
    const struct {
        const char* name;
        QStringList plan;
        QString program;  // empty: the stand-in
        int timeoutMs;
        QString message;  // the start of the reported message
    } cases[] = {
        {"missing tool", {"exit 0"}, "/nonexistent/nettop", 5000, "nettop could not be started: "},
        {"hang after partial output is killed",
         {"print-hang @nettop/first.txt"},
         "",
         150,
         "nettop exited -9"},
        {"invalid UTF-8",
         {"bytes Safari.410\\n\\377\\n"},
         "",
         5000,
         "nettop printed text that is not valid UTF-8"},
        {"silent non-zero exit", {"exit 2"}, "", 5000, "nettop exited 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plan(c.plan);
        auto options = standIn(c.timeoutMs);
        if (!c.program.isEmpty()) options.program = c.program;
        NettopSource source(options);
        QSignalSpy started(&source, &FlowSource::started);
        QSignalSpy failed(&source, &FlowSource::failed);
        QSignalSpy flows(&source, &FlowSource::flows);
        source.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() > 0; }, 10000));
        source.stop();
        // The source announces its start once even though every run fails.
        EXPECT_EQ(started.count(), 1);
        EXPECT_EQ(failed.count(), 1);
        EXPECT_TRUE(failed.at(0).at(0).toString().startsWith(c.message))
            << failed.at(0).at(0).toString().toStdString();
        EXPECT_EQ(flows.count(), 0);
        // The temporary directory belongs to the whole test, so the run count is removed here to
        // let the next case begin at the first step of its plan.
        QFile::remove(m_dir.filePath("runs"));
    }
}

TEST_F(NettopSourceTest, OnlyACleanRunForgetsTheConnectionsItDoesNotList) {
    // After second.txt, first.txt lacks Mail's connection and its other counters went down,
    // so it emits nothing. A clean run proves Mail closed: Mail's return counts whole. A run
    // that exited non-zero may have been cut short, and one that printed nothing proves
    // nothing: the counters stay and only what grew since second.txt counts.
    const LiveFlows safari = {{"Safari", 410, "142.250.74.110", 500, 2000},
                              {"Safari", 410, "192.168.1.1", 300, 500}};
    LiveFlows withMail = safari;
    withMail.push_back({"Mail", 520, "17.57.144.20", 1200, 640});
    const struct {
        const char* name;
        QString middle;
        QString last;
        LiveFlows expected;
    } cases[] = {
        {"clean run", "print @nettop/first.txt", "print @nettop/second.txt", withMail},
        {"non-zero exit", "print-exit @nettop/first.txt 1", "print @nettop/second.txt", safari},
        {"clean run that printed nothing",
         "exit 0",
         "print @nettop/third.txt",
         {{"Safari Web Content", 411, "2a00:1450:4001:82b::200e", 50, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plan({"print @nettop/second.txt", c.middle, c.last});
        NettopSource source(standIn());
        QSignalSpy flows(&source, &FlowSource::flows);
        source.start();
        // The first run primes and the middle one emits nothing, so the first list to arrive comes
        // from the third run.
        ASSERT_TRUE(flows.wait(5000));
        source.stop();
        EXPECT_EQ(runs(), 3);
        EXPECT_EQ(flows.at(0).at(0).value<LiveFlows>(), c.expected);
        QFile::remove(m_dir.filePath("runs"));
    }
}

TEST_F(NettopSourceTest, TicksDuringARunAreDropped) {
    plan({"print @nettop/first.txt", "slow 0.3 @nettop/second.txt", "print @nettop/third.txt"});
    NettopSource source(standIn());
    QSignalSpy flows(&source, &FlowSource::flows);
    source.start();
    // The first list comes from the slow second run, so the wait spans all the ticks that fall
    // into it.
    ASSERT_TRUE(flows.wait(5000));
    source.stop();
    // About thirty ticks fell into the slow run; none of them started a run of its own.
    EXPECT_EQ(state("overlaps"), "");
    EXPECT_LE(runs(), 3);
}

TEST_F(NettopSourceTest, StopKillsTheRunningToolAndSilencesTheSource) {
    plan({"print @nettop/first.txt", "print-hang @nettop/second.txt"});
    // With a timeout of one minute, the tool cannot have been killed by the timeout within this
    // test, so its end is the work of stop().
    NettopSource source(standIn(60000));
    QSignalSpy flows(&source, &FlowSource::flows);
    QSignalSpy failed(&source, &FlowSource::failed);
    source.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state("hang-pid").isEmpty(); }, 5000));
    const pid_t pid = state("hang-pid").toInt();
    // The check must come before kill(), because pid 0 would address the test's own process group.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and just reports whether the process exists.
    ASSERT_EQ(::kill(pid, 0), 0);
    source.stop();
    // A killed child that nobody has waited for would still be found here, so stop() has to
    // collect it before it returns.
    EXPECT_NE(::kill(pid, 0), 0);
    // Gives events that were still queued at stop() the chance to run, so a late signal would be
    // counted below.
    QCoreApplication::processEvents();
    EXPECT_EQ(flows.count(), 0);
    EXPECT_EQ(failed.count(), 0);
}

}  // namespace
}  // namespace tovrel
