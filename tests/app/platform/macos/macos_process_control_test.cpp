/*
 * Drives MacosProcessControl against fixture tools instead of the system's ps, launchctl,
 * osascript and open. The fixture points them to files in a temporary folder through environment
 * variables, which child processes inherit. Tests write a process table, let the control plan or
 * end processes, and then read back the log of osascript runs. Results arrive through callbacks,
 * so the helpers turn an event loop until one has come.
 */
#include "app/platform/macos/macos_process_control.h"
#include "tests/support/child_process.h"
#include "tests/support/core_application.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tovrel {
namespace {

using ::testing::ElementsAre;

QString standIn(const char* name) {
    return QStringLiteral(TOVREL_SOURCE_DIR "/tests/fixtures/bin/") + QString::fromLatin1(name);
}

const std::string kRecordedJobs = "tools/launchctl-print-system-services.txt";

class MacosProcessControlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    // The environment belongs to the whole test process, so exit code and error text set by an
    // earlier test are cleared here. The folder is new for each test, and the osascript log starts
    // out absent.
    void SetUp() override {
        qputenv("TOVREL_PS_TABLE", (folder.path() / "ps").string().c_str());
        qputenv("TOVREL_OSASCRIPT_LOG", (folder.path() / "osascript").string().c_str());
        qputenv("TOVREL_LAUNCHCTL_OUTPUT", testing::findTestData(kRecordedJobs).string().c_str());
        qunsetenv("TOVREL_OSASCRIPT_EXIT");
        qunsetenv("TOVREL_OSASCRIPT_STDERR");
    }

    void writeTable(const std::string& lines) { std::ofstream(folder.path() / "ps") << lines; }

    // The argument lists osascript was run with.
    std::vector<std::vector<std::string>> osascriptRuns() {
        // A line \"--\" opens a run and the lines after it are its arguments: \"--\", \"-e\",
        // \"x\" gives one run {\"-e\", \"x\"}. If the log does not exist, no line is read and the
        // list is empty, which the tests take as proof that osascript did not run.
        std::vector<std::vector<std::string>> runs;
        std::ifstream in(folder.path() / "osascript");
        for (std::string line; std::getline(in, line);) {
            if (line == "--") {
                runs.emplace_back();
            } else if (!runs.empty()) {
                runs.back().push_back(line);
            }
        }
        return runs;
    }

    EndResult endAndWait(const EndPlan& plan, bool kill) {
        std::optional<EndResult> result;
        QEventLoop loop;
        control.end(plan, "agent", kill, [&](EndResult r) {
            result = r;
            loop.quit();
        });
        // The callback may run before end returns. A quit before exec has no effect, so entering
        // the loop then would wait for ever.
        if (!result) loop.exec();
        return *result;
    }

    testing::TempFolder folder;
    // The last value is the user id that counts as one's own: in the planning test, the process of
    // user 501 needs no administrator.
    MacosProcessControl control{
        MacosProcessTools{standIn("ps_table"), standIn("launchctl_recorded"),
                          standIn("osascript_recorded"), standIn("open_reveal"), 501}};
};

TEST_F(MacosProcessControlTest, PlansFromPsAndTheRecordedLaunchdJobs) {
    TOVREL_REQUIRE_TEST_DATA(recorded, kRecordedJobs);
    // One row for each way a process can be sorted: 876 is a recorded system job, 540 is root's
    // but no such job, 541 belongs to user 501, and 542 has a user id that cannot be parsed and
    // reads as -1.
    writeTable(
        "876 0 /usr/libexec/kernelmanager_helper\n"
        "540 0 /usr/local/bin/kernelmanager_helper\n"
        "541 501 /Applications/kernelmanager_helper\n"
        "542 notanumber /opt/kernelmanager_helper\n");
    EXPECT_EQ(control.processPathOf(876), "/usr/libexec/kernelmanager_helper");
    EXPECT_EQ(control.processPathOf(999), std::nullopt);
    EXPECT_EQ(control.processUidOf(541), 501);
    EXPECT_EQ(control.processUidOf(542), -1);
    EXPECT_EQ(control.systemJobs().at(876), "com.apple.kernelmanager_helper");

    // 999 is not in the table and drops out of the plan. 542, with its unknown user, is signalled
    // directly and not through the administrator.
    const EndPlan plan = control.planEnd({876, 540, 541, 542, 999}, "kernelmanager_helper");
    EXPECT_THAT(plan.adminEnds,
                ElementsAre(AdminEnd{540, "/usr/local/bin/kernelmanager_helper", std::nullopt}));
    EXPECT_EQ(plan.systemPids, (std::set<int64_t>{876}));
    EXPECT_EQ(plan.directPids, (std::set<int64_t>{541, 542}));
}

TEST_F(MacosProcessControlTest, RootProcessesEndThroughOneAdministratorScript) {
    // The first entry has no job label and is ended by pid after a check of its path; the second
    // has one and is ended through launchctl.
    const EndPlan plan{
        {{540, "/usr/local/bin/it's", std::nullopt}, {541, "/opt/a", "org.a"}}, {}, {}};
    const struct {
        const char* exitCode;
        const char* error;
        AdminOutcome outcome;
    } cases[] = {
        {"0", "", AdminOutcome::ended},
        {"1", "execution error: User canceled. (-128)", AdminOutcome::cancelled},
        {"1", "execution error: no (1)", AdminOutcome::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        qputenv("TOVREL_OSASCRIPT_EXIT", c.exitCode);
        qputenv("TOVREL_OSASCRIPT_STDERR", c.error);
        // The number stays 0 because the plan names no direct processes; the administrator's part
        // is told by the outcome alone.
        EXPECT_EQ(endAndWait(plan, true), (EndResult{c.outcome, 0}));
    }
    // The path passes through two layers of quoting. For the shell, it's becomes 'it'\\''s'; the
    // AppleScript string then doubles the backslash and escapes the double quotes.
    const std::string expected =
        "do shell script \"st=0; if [ \\\"$(/bin/ps -o comm= -p 540)\\\" = "
        "'/usr/local/bin/it'\\\\''s' "
        "]; then /bin/kill -KILL 540 || st=$?; fi; /bin/launchctl kill SIGKILL system/org.a; "
        "/bin/launchctl bootout system/org.a || st=$?; exit $st\" with prompt \"Tovrel needs an "
        "administrator to stop agent.\" with administrator privileges";
    const auto runs = osascriptRuns();
    // One run for each case, although the plan holds two processes: both go into a single script
    // and so a single password prompt.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_THAT(runs.front(), ElementsAre("-e", expected));
}

TEST_F(MacosProcessControlTest, UnsafeScriptRunsNothing) {
    // The label holds characters that a job label may not have, so no script is made and the
    // outcome stays empty.
    const EndPlan plan{{{541, "/opt/a", "org.a; rm -rf /"}}, {}, {}};
    EXPECT_EQ(endAndWait(plan, false), (EndResult{std::nullopt, 0}));
    EXPECT_TRUE(osascriptRuns().empty());
}

TEST_F(MacosProcessControlTest, SignalsDirectProcessesItself) {
    testing::ChildProcess child("/bin/sleep", {"30"});
    // The second pid lies far above those the system hands out, so only the child is counted.
    const EndPlan plan{{}, {}, {child.pid(), 2147480000}};
    EXPECT_EQ(endAndWait(plan, true), (EndResult{std::nullopt, 1}));
    EXPECT_EQ(child.reap(), SIGKILL);
    EXPECT_TRUE(osascriptRuns().empty());
}

TEST_F(MacosProcessControlTest, RevealRunsOpenWithTheRevealFlag) {
    auto revealAndWait = [this](const std::string& path) {
        // The outer optional tells whether the callback has run, the inner one whether it reported
        // a failure.
        std::optional<std::optional<std::string>> failure;
        QEventLoop loop;
        control.reveal(path, [&](std::optional<std::string> f) {
            failure = std::move(f);
            loop.quit();
        });
        if (!failure) loop.exec();
        return *failure;
    };
    EXPECT_EQ(revealAndWait(folder.path().string()), std::nullopt);
    EXPECT_EQ(revealAndWait("/no/such/file"), "The file /no/such/file does not exist.");
}

}  // namespace
}  // namespace tovrel
