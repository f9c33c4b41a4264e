/*
 * Checks how processes are chosen and ended on Linux, from parsing proc text up to signalling real
 * children. planEnd() sorts pids into those to signal directly, those that need administrator
 * rights and those of the system; end() then acts on that plan and answers through a callback.
 * Because time passes between the two, a process must still be the planned one when the signal is
 * sent. A script run in place of pkexec logs its arguments, and the environment variables set by
 * the fixture choose how it answers. The last test covers showing a program's file in the file
 * manager.
 */
#include "app/platform/linux/linux_process_control.h"
#include "app/platform/process_end/admin_script.h"
#include "app/platform/url_opener.h"
#include "tests/support/child_process.h"
#include "tests/support/core_application.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QtGlobal>

#include <sys/stat.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tovrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ProcFiles, ParsesStatStatusAndCgroup) {
    // The name itself contains ") ", so the fields have to be counted from the last parenthesis.
    // The start time is field 22 of the line, here 987654.
    EXPECT_EQ(startTicksFromStat("42 (a) b) c) S 1 42 42 0 -1 4194560 1 2 3 4 5 6 7 8 20 0 1 0 "
                                 "987654 1000 10"),
              987654u);
    // Too few fields, or no parenthesis at all, give no value rather than a wrong one.
    EXPECT_EQ(startTicksFromStat("42 (sleep) S 1 2 3"), std::nullopt);
    EXPECT_EQ(startTicksFromStat("no name here"), std::nullopt);
    // The Uid line starts with the real uid, so the answer is 1000 although the numbers after it
    // are 0.
    EXPECT_EQ(realUidFromStatus("Name:\tx\nUid:\t1000\t0\t0\t0\nGid:\t5\n"), 1000);
    EXPECT_EQ(realUidFromStatus("Name:\tx\n"), std::nullopt);

    // A unit is named only for a service directly below system.slice: a nested slice, a scope and
    // a user's own service give none. In the second case the pids line is passed over for the
    // systemd one.
    const struct {
        const char* cgroup;
        std::optional<std::string> unit;
    } cases[] = {
        {"0::/system.slice/ssh.service\n", "ssh.service"},
        {"12:pids:/x\n1:name=systemd:/system.slice/cron.service\n", "cron.service"},
        {"0::/system.slice/getty.slice/getty@tty1.service", std::nullopt},
        {"0::/system.slice/docker-1.scope\n", std::nullopt},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/x.service\n", std::nullopt},
        {"0::/\n", std::nullopt},
        {"garbage", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cgroup);
        EXPECT_EQ(systemUnitFromCgroup(c.cgroup), c.unit);
    }
}

TEST(LinuxEndRules, PackagedUnitsAndSystemFoldersAreTheSystems) {
    testing::TempFolder vendor;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // rules look for it.
    std::ofstream(vendor.path() / "cron.service") << "[Service]\n";
    std::ofstream(vendor.path() / "getty@.service") << "[Service]\n";
    const EndRules rules = linuxEndRules(1000, 1, {vendor.path().string()});
    EXPECT_TRUE(rules.systemLabel("cron.service"));
    EXPECT_TRUE(rules.systemLabel("getty@tty1.service"));
    EXPECT_FALSE(rules.systemLabel("mine.service"));
    EXPECT_FALSE(rules.systemLabel("odd@name"));
}

// Answers inside open() itself, so a test can check the outcome right after the call.
class FakeOpener : public UrlOpener {
  public:
    void open(const std::string& url, std::function<void(bool)> onDone) override {
        urls.push_back(url);
        onDone(result);
    }
    std::vector<std::string> urls;
    bool result = true;
};

class LinuxProcessControlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    void SetUp() override {
        qputenv("TOVREL_PKEXEC_LOG", (folder.path() / "pkexec").string().c_str());
        qputenv("TOVREL_PKEXEC_MODE", "run");
    }

    // Turns the callback of end() into a return value. There is no time limit: if the callback
    // never came, the test would hang.
    EndResult endAndWait(LinuxProcessControl& control, const EndPlan& plan, bool kill) {
        std::optional<EndResult> result;
        QEventLoop loop;
        control.end(plan, "sleep", kill, [&](EndResult r) {
            result = r;
            loop.quit();
        });
        // The callback may already have run inside end(). Its quit() then had no running loop to
        // stop, and exec() would wait forever.
        if (!result) loop.exec();
        return *result;
    }

    // The program's own copy outside the system's folders, so a root process of it is not
    // one of the system's.
    std::string ownCopyOf(const std::string& program, const std::string& name) {
        const std::filesystem::path copy = folder.path() / name;
        std::filesystem::copy_file(program, copy);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
        return copy.string();
    }

    // In the log each run starts with a line "--", followed by one argument per line; lines before
    // the first "--" are dropped.
    std::vector<std::vector<std::string>> pkexecRuns() {
        std::vector<std::vector<std::string>> runs;
        std::ifstream in(folder.path() / "pkexec");
        for (std::string line; std::getline(in, line);) {
            if (line == "--") {
                runs.emplace_back();
            } else if (!runs.empty()) {
                runs.back().push_back(line);
            }
        }
        return runs;
    }

    testing::TempFolder folder;
    // Tests that need another user, opener or file manager change this before they build their
    // LinuxProcessControl from it.
    LinuxProcessSetup setup = [] {
        LinuxProcessSetup standIns;
        standIns.pkexec = QStringLiteral(TOVREL_SOURCE_DIR "/tests/fixtures/bin/pkexec_standin");
        return standIns;
    }();
};

TEST_F(LinuxProcessControlTest, QuitAndKillRealChildren) {
    LinuxProcessControl control(setup);
    testing::ChildProcess polite("/bin/sleep", {"30"});
    // Ignored signals survive exec: this sleep outlives SIGTERM.
    testing::ChildProcess stubborn("/bin/sh", {"-c", "trap '' TERM; exec /bin/sleep 31"});
    // The pid runs the shell first. Planned too early, it would not yet carry the name sleep and
    // would be left out.
    stubborn.waitForExecutable("sleep");
    testing::ChildProcess other("/usr/bin/tail", {"-f", "/dev/null"});

    // tail and the test program itself are passed in as well, and the plan must keep neither.
    const EndPlan plan =
        control.planEnd({polite.pid(), stubborn.pid(), other.pid(), getpid()}, "sleep");
    EXPECT_EQ(plan.directPids, (std::set<int64_t>{polite.pid(), stubborn.pid()}));
    // A delivered SIGTERM counts, whether or not the process obeys it.
    EXPECT_EQ(endAndWait(control, plan, false), (EndResult{std::nullopt, 2}));
    EXPECT_EQ(polite.reap(), SIGTERM);
    EXPECT_TRUE(stubborn.running());
    EXPECT_TRUE(other.running());

    // The polite child has been reaped, so its pid no longer names a process and drops out of the
    // new plan.
    const EndPlan again = control.planEnd({polite.pid(), stubborn.pid()}, "sleep");
    EXPECT_EQ(again.directPids, (std::set<int64_t>{stubborn.pid()}));
    EXPECT_EQ(endAndWait(control, again, true), (EndResult{std::nullopt, 1}));
    EXPECT_EQ(stubborn.reap(), SIGKILL);
}

TEST_F(LinuxProcessControlTest, PidThatRunsAnotherProcessIsNotSignalled) {
    LinuxProcessControl control(setup);
    // The shell blocks on the empty fifo, which lets the test decide when the pid changes its
    // program: after the plan, before the end.
    const std::filesystem::path fifo = folder.path() / "go";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // /bin/sh is often a link, and a process is known by the file it really runs, so the plan
    // needs the resolved name.
    const std::string dash = std::filesystem::canonical("/bin/sh").filename();
    testing::ChildProcess child("/bin/sh",
                                {"-c", "read line < " + fifo.string() + "; exec /bin/sleep 30"});
    const EndPlan plan = control.planEnd({child.pid()}, dash);
    ASSERT_EQ(plan.directPids, (std::set<int64_t>{child.pid()}));

    // The pid now runs something else, as a recycled pid would.
    std::ofstream(fifo) << "go\n";
    child.waitForExecutable("sleep");

    // The plan was made for the shell and the pid now runs sleep, so not even a kill may be sent:
    // zero processes signalled.
    EXPECT_EQ(endAndWait(control, plan, true), (EndResult{std::nullopt, 0}));
    EXPECT_TRUE(child.running());

    // Same executable, another start time: also another process.
    ProcProcessTable table;
    ProcessIdentity identity = *table.identityOf(child.pid());
    // One tick off is enough for a refusal; with the tick taken back below, the same call does
    // send the signal, so the start time alone made the difference.
    ++identity.startTicks;
    EXPECT_FALSE(LinuxProcessControl::signalSameProcess(child.pid(), identity, SIGKILL));
    EXPECT_TRUE(child.running());
    --identity.startTicks;
    EXPECT_TRUE(LinuxProcessControl::signalSameProcess(child.pid(), identity, SIGKILL));
    EXPECT_EQ(child.reap(), SIGKILL);
}

TEST_F(LinuxProcessControlTest, RootProcessesOfAnotherUserEndThroughPkexec) {
    if (getuid() != 0) GTEST_SKIP() << "needs a root-owned child: run as root";
    setup.ownUid = 1000;  // the application as an ordinary user
    LinuxProcessControl control(setup);
    const std::string copy = ownCopyOf("/bin/sleep", "sleeper");
    testing::ChildProcess root(copy, {"30"});
    testing::ChildProcess system("/bin/sleep", {"30"});

    EndPlan plan = control.planEnd({root.pid(), system.pid()}, "sleeper");
    ASSERT_EQ(plan.adminEnds.size(), 1u);
    // Children inherit the cgroup of the test. Inside a system service the plan would name that
    // unit instead of a plain pid, and the checks below would not fit.
    if (plan.adminEnds.front().label) {
        GTEST_SKIP() << "the test runs inside the service " << *plan.adminEnds.front().label;
    }
    EXPECT_EQ(plan.adminEnds.front(), (AdminEnd{root.pid(), copy, std::nullopt}));
    // /bin/sleep lies in a system folder, so this root process is listed as the system's and not
    // for an administrator end.
    EXPECT_EQ(control.planEnd({system.pid()}, "sleep").systemPids,
              (std::set<int64_t>{system.pid()}));

    const struct {
        const char* mode;
        AdminOutcome outcome;
    } refusals[] = {{"dismiss", AdminOutcome::cancelled}, {"refuse", AdminOutcome::failed}};
    // Dismissing the prompt and being refused are told apart as cancelled and failed. Neither
    // touches the process, so the same plan can be used again for the run that succeeds.
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.mode);
        qputenv("TOVREL_PKEXEC_MODE", c.mode);
        EXPECT_EQ(endAndWait(control, plan, true), (EndResult{c.outcome, 0}));
        EXPECT_TRUE(root.running());
    }
    qputenv("TOVREL_PKEXEC_MODE", "run");
    // The count covers directly signalled processes, so it stays 0 even when the administrator
    // step ended one.
    EXPECT_EQ(endAndWait(control, plan, true), (EndResult{AdminOutcome::ended, 0}));
    EXPECT_EQ(root.reap(), SIGKILL);
    EXPECT_TRUE(system.running());
    const auto runs = pkexecRuns();
    // The two refused attempts are in the log as well; the last entry is the one that ran.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_THAT(runs.back(),
                ElementsAre("/bin/sh", "-c", *linuxAdminEndScript(plan.adminEnds, true)));
}

TEST_F(LinuxProcessControlTest, RevealFallsBackToOpeningTheFolder) {
    FakeOpener opener;
    std::vector<std::string> shown;
    bool fileManagerAnswers = true;
    setup.folderOpener = &opener;
    // Answers at once with the current value of fileManagerAnswers, which is captured by
    // reference, so the test can switch it between calls.
    setup.showInFileManager = [&](const std::string& path, std::function<void(bool)> done) {
        shown.push_back(path);
        done(fileManagerAnswers);
    };
    LinuxProcessControl control(setup);
    auto reveal = [&](const std::string& path) {
        // The starting text tells a callback that never came from success, which is reported as no
        // value.
        std::optional<std::string> failure = "not called";
        control.reveal(path, [&](std::optional<std::string> f) { failure = std::move(f); });
        return failure;
    };
    EXPECT_EQ(reveal("/opt/My App/app"), std::nullopt);
    EXPECT_THAT(opener.urls, IsEmpty());
    fileManagerAnswers = false;
    EXPECT_EQ(reveal("/opt/My App/app"), std::nullopt);
    // The fallback opens the containing folder, not the file, and the space in the path goes into
    // the URL as it is.
    EXPECT_THAT(opener.urls, ElementsAre("file:///opt/My App"));
    opener.result = false;
    EXPECT_EQ(reveal("/opt/x/app"), "no file manager answered and /opt/x could not be opened");
    // The file manager is asked first in all three calls, and with the path of the file itself.
    EXPECT_THAT(shown, ElementsAre("/opt/My App/app", "/opt/My App/app", "/opt/x/app"));
}

}  // namespace
}  // namespace tovrel
