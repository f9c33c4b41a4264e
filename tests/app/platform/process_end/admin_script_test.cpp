/*
 * Checks the text of the scripts that end processes with administrator rights, and then runs them
 * in a real shell. One group of tests compares whole scripts for macOS and Linux, another feeds in
 * paths and labels full of shell syntax, and a third ends a live child process. The AppleScript
 * quoting is checked by reading the literal back with a small parser. The last test maps exit
 * codes to outcomes.
 */
#include "app/platform/process_end/admin_script.h"
#include "app/platform/process_end/admin_outcome.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <unistd.h>
#include <csignal>
#include <filesystem>

namespace tovrel {
namespace {

// Strings that would break out of a naive quote: each is a path or a label an attacker could
// give an executable or a job.
const std::vector<std::string> kHostile = {
    "/tmp/it's here/app",          "/tmp/$(touch MARK)/app",
    "/tmp/`touch MARK`/app",       "/tmp/a'; touch MARK; echo '/b",
    "/tmp/line\ntouch MARK\n/app", "-rf /tmp/app",
    "/tmp/\"; touch MARK; \"/app", "/tmp/back\\slash'\\''/app",
};

TEST(AdminScript, MacosScriptSignalsOnlyTheSameExecutableAndBootsOutJobs) {
    // The second path does not appear in the expected script: an entry with a label is ended
    // through its job, not by pid.
    const std::vector<AdminEnd> ends{{412, "/usr/local/bin/agent", std::nullopt},
                                     {413, "/Library/It's/x", "org.example.agent"}};
    // st starts at 0 and takes the code of a command that fails, while the script goes on. One
    // failure thus neither stops the remaining ends nor gets lost in the final exit.
    EXPECT_EQ(adminEndScript(ends, false),
              "st=0; if [ \"$(/bin/ps -o comm= -p 412)\" = '/usr/local/bin/agent' ]; then "
              "/bin/kill -TERM 412 || st=$?; fi; /bin/launchctl bootout system/org.example.agent "
              "|| st=$?; exit $st");
    // With kill set, the job is signalled before it is booted out. The result of that signal is
    // not recorded in st; only the bootout counts.
    EXPECT_EQ(adminEndScript(ends, true),
              "st=0; if [ \"$(/bin/ps -o comm= -p 412)\" = '/usr/local/bin/agent' ]; then "
              "/bin/kill -KILL 412 || st=$?; fi; /bin/launchctl kill SIGKILL "
              "system/org.example.agent; /bin/launchctl bootout system/org.example.agent || "
              "st=$?; exit $st");
    EXPECT_EQ(adminEndScript({}, true), "st=0; exit $st");
}

TEST(AdminScript, LinuxScriptReadsTheExecutableAndStopsUnits) {
    const std::vector<AdminEnd> ends{{412, "/opt/agent", std::nullopt},
                                     {413, "/opt/daemon", "daemon@eth0.service"}};
    // The executable is read from /proc here, and \"--\" keeps systemctl from taking a unit name
    // as an option.
    EXPECT_EQ(linuxAdminEndScript(ends, true),
              "st=0; if [ \"$(/usr/bin/readlink /proc/412/exe)\" = '/opt/agent' ]; then "
              "/bin/kill -KILL 412 || st=$?; fi; /usr/bin/systemctl kill --signal=SIGKILL -- "
              "daemon@eth0.service; /usr/bin/systemctl stop -- daemon@eth0.service || st=$?; "
              "exit $st");
}

TEST(AdminScript, UnsafeLabelsAndLowPidsMakeNoScript) {
    std::vector<std::string> labels = kHostile;
    labels.insert(labels.end(), {"", "-agent", ".agent", "a b", "a/b", "a;b", "a$b", "a\\x2db"});
    for (const std::string& label : labels) {
        SCOPED_TRACE(label);
        // The first entry is valid, yet one bad label voids the whole script, so no partial script
        // comes out.
        const std::vector<AdminEnd> ends{{50, "/opt/x", std::nullopt}, {51, "/opt/y", label}};
        EXPECT_EQ(adminEndScript(ends, false), std::nullopt);
        EXPECT_EQ(linuxAdminEndScript(ends, false), std::nullopt);
    }
    // For kill, 1 is the init process, 0 the caller's own process group and -1 every process it
    // may signal.
    for (const int64_t pid : {1, 0, -1}) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(adminEndScript({{pid, "/opt/x", std::nullopt}}, true), std::nullopt);
        // With a label the pid is not used in the script, so a low one does no harm.
        EXPECT_EQ(adminEndScript({{pid, "/opt/x", "org.x"}}, true).has_value(), true);
    }
    EXPECT_TRUE(isSafeLaunchdLabel("com.apple.x_y-1"));
    EXPECT_TRUE(isSafeSystemdUnit("getty@tty1.service"));
}

struct ShellRun {
    int exitCode = -1;
    QString output;
};

// The script runs inside the given folder, so a stray \"touch MARK\" would leave its file where
// the test looks for it.
ShellRun runShell(const std::string& script, const std::filesystem::path& folder) {
    QProcess shell;
    shell.setWorkingDirectory(QString::fromStdString(folder.string()));
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(script)});
    shell.waitForFinished(10000);
    return {shell.exitCode(), QString::fromUtf8(shell.readAllStandardOutput())};
}

TEST(AdminScript, HostilePathsReachTheShellUnchangedAndRunNothing) {
    testing::TempFolder folder;
    for (const std::string& path : kHostile) {
        SCOPED_TRACE(path);
        // printf with %s adds no newline and interprets nothing in its argument, so the output
        // must equal the path character by character.
        const ShellRun echoed = runShell("printf '%s' " + shellQuoted(path), folder.path());
        EXPECT_EQ(echoed.output.toStdString(), path);
        // The whole script, with a pid that does not run that path: nothing is signalled,
        // nothing else runs, the script succeeds.
        for (const auto& script : {linuxAdminEndScript({{getpid(), path, std::nullopt}}, true),
                                   adminEndScript({{getpid(), path, std::nullopt}}, true)}) {
            // The pid is alive but runs another executable, so the comparison fails, the kill is
            // skipped and st stays 0.
            ASSERT_TRUE(script.has_value());
            EXPECT_EQ(runShell(*script, folder.path()).exitCode, 0);
        }
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "MARK"));
    }
}

TEST(AdminScript, LinuxScriptEndsTheProcessThatStillRunsTheExecutable) {
    testing::ChildProcess child("/bin/sleep", {"30"});
    ASSERT_GT(child.pid(), 0);
    // Read from /proc because /bin/sleep may be a link, while the script compares with the
    // resolved path.
    const std::string exe =
        std::filesystem::read_symlink("/proc/" + std::to_string(child.pid()) + "/exe");
    testing::TempFolder folder;
    // A stale path for the pid leaves it alone; its own executable ends it.
    EXPECT_EQ(runShell(*linuxAdminEndScript({{child.pid(), "/opt/other", std::nullopt}}, true),
                       folder.path())
                  .exitCode,
              0);
    // The exit code was 0 in the skipped case as well, so only the child itself shows that nothing
    // was signalled.
    EXPECT_TRUE(child.running());
    EXPECT_EQ(
        runShell(*linuxAdminEndScript({{child.pid(), exe, std::nullopt}}, false), folder.path())
            .exitCode,
        0);
    EXPECT_EQ(child.reap(), SIGTERM);
}

// AppleScript's reading of a string literal: a backslash escapes the next character.
std::optional<std::string> readAppleScriptLiteral(const std::string& text, std::size_t& at) {
    // at has to stand on the opening quote. On success it ends just behind the closing one, so the
    // caller can inspect what follows.
    if (at >= text.size() || text[at] != '"') return std::nullopt;
    std::string value;
    for (++at; at < text.size(); ++at) {
        // Tested before the quote, so that an escaped quote joins the value instead of ending it.
        if (text[at] == '\\' && at + 1 < text.size()) {
            value += text[++at];
        } else if (text[at] == '"') {
            ++at;
            return value;
        } else {
            value += text[at];
        }
    }
    return std::nullopt;
}

TEST(AdminScript, AppleScriptStringsEndWhereTheyShould) {
    // The text a\b"c becomes "a\\b\"c": the backslash and the quote each gain a backslash, and
    // quotes go around the whole.
    EXPECT_EQ(appleScriptString("a\\b\"c"), "\"a\\\\b\\\"c\"");
    for (const std::string& text : kHostile) {
        SCOPED_TRACE(text);
        const std::string literal = appleScriptString(text) + " with prompt";
        std::size_t at = 0;
        EXPECT_EQ(readAppleScriptLiteral(literal, at), text);
        // The rest must be exactly the appended words; a literal that closed too early would leave
        // part of the text here.
        EXPECT_EQ(literal.substr(at), " with prompt");
    }
}

TEST(AdminOutcome, MapsExitCodesAndTheCancelMark) {
    // Code 1 alone does not tell a refusal from an error: the text with -128 means cancelled,
    // other text failed. For pkexec the code is enough, as 126 stands for a dismissed dialog.
    EXPECT_EQ(adminOutcome(0, ""), AdminOutcome::ended);
    EXPECT_EQ(adminOutcome(1, "execution error: User canceled. (-128)"), AdminOutcome::cancelled);
    EXPECT_EQ(adminOutcome(1, "execution error: Not permitted (1)"), AdminOutcome::failed);
    EXPECT_EQ(pkexecOutcome(0), AdminOutcome::ended);
    EXPECT_EQ(pkexecOutcome(126), AdminOutcome::cancelled);
    EXPECT_EQ(pkexecOutcome(127), AdminOutcome::failed);
    EXPECT_EQ(pkexecOutcome(1), AdminOutcome::failed);
}

}  // namespace
}  // namespace tovrel
