/*
 * Ends processes and reveals executables on Linux. planEnd records an identity for the pids to
 * signal directly, and end signals only pids that have such a record, so it must be given the
 * latest plan made on this object. Pids that need root go into one script run through pkexec,
 * whose outcome arrives later through `done`. reveal asks the file manager over D-Bus first and
 * falls back to opening the folder.
 */
#include "app/platform/linux/linux_process_control.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QUrl>

#include <sys/syscall.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <limits>
#include <utility>

#include "app/platform/process_end/admin_outcome.h"
#include "app/platform/process_end/admin_script.h"
#include "app/platform/process_end/end_planner.h"
#include "app/platform/system_tools/tool_run.h"
#include "app/platform/url_opener.h"

namespace tovrel {
namespace {

// Leaves out pid 1, the init process, along with zero and negative numbers. The upper bound keeps
// the later cast to pid_t from turning a large number into some other pid.
bool fitsPid(int64_t pid) { return pid > 1 && pid <= std::numeric_limits<pid_t>::max(); }

// Holds a pidfd: signals through it reach the process it was opened for or none.
class PidFd {
  public:
    // The descriptor is -1 when the process is gone or the kernel lacks the call, so valid() has
    // to be asked before send().
    explicit PidFd(pid_t pid) : m_fd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
    ~PidFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor twice, and by then the number could belong to another
    // file.
    PidFd(const PidFd&) = delete;
    PidFd& operator=(const PidFd&) = delete;

    bool valid() const { return m_fd >= 0; }
    bool send(int signal) const {
        return syscall(SYS_pidfd_send_signal, m_fd, signal, nullptr, 0) == 0;
    }

  private:
    int m_fd;
};

}  // namespace

// The table reads m_setup, not the moved-from parameter, which relies on m_setup being declared
// before m_table.
LinuxProcessControl::LinuxProcessControl(LinuxProcessSetup setup)
    : m_setup(std::move(setup)), m_table(m_setup.procRoot) {
    // Filling in the free function here lets reveal call the member without checking it.
    if (!m_setup.showInFileManager) m_setup.showInFileManager = showInFileManager;
}

std::optional<std::string> LinuxProcessControl::processPathOf(int64_t pid) {
    return m_table.pathOf(pid);
}

EndPlan LinuxProcessControl::planEnd(const std::vector<int64_t>& pids, const std::string& appName) {
    const int64_t ownUid = m_setup.ownUid.value_or(static_cast<int64_t>(getuid()));
    // The qualified name picks the free planner; a plain planEnd would find this method.
    EndPlan plan = tovrel::planEnd(pids, appName, m_table, linuxEndRules(ownUid, getpid()));
    // Identities of an earlier plan are dropped, so end skips a pid that only that plan held.
    m_planned.clear();
    for (const int64_t pid : plan.directPids) {
        // A process that has already exited has no identity and gets no entry, which makes end
        // pass over it.
        if (auto identity = m_table.identityOf(pid)) m_planned.emplace(pid, std::move(*identity));
    }
    return plan;
}

bool LinuxProcessControl::signalSameProcess(int64_t pid, const ProcessIdentity& identity,
                                            int signal, const std::string& procRoot) {
    if (!fitsPid(pid)) return false;
    // Open the pidfd first, then check: a pid recycled after the check cannot be reached
    // through a descriptor opened before it.
    const PidFd handle(static_cast<pid_t>(pid));
    if (!handle.valid()) return false;
    ProcProcessTable table(procRoot);
    // A vanished process yields nullopt, which also compares unequal. If start tick 500 was
    // planned and the pid now shows 900, it has been reused and nothing is sent.
    if (table.identityOf(pid) != identity) return false;
    return handle.send(signal);
}

void LinuxProcessControl::end(const EndPlan& plan, const std::string& appName, bool kill,
                              std::function<void(EndResult)> done) {
    EndResult result;
    for (const int64_t pid : plan.directPids) {
        const auto identity = m_planned.find(pid);
        if (identity == m_planned.end()) continue;
        if (signalSameProcess(pid, identity->second, kill ? SIGKILL : SIGTERM, m_setup.procRoot)) {
            // Counts signals that were delivered, not processes that have exited: a process may
            // handle or ignore SIGTERM.
            ++result.ended;
        }
    }
    const std::optional<std::string> script =
        plan.adminEnds.empty() ? std::nullopt : linuxAdminEndScript(plan.adminEnds, kill);
    // With no script to run, `done` is called before end returns; otherwise it waits for the tool.
    // Callers must cope with both.
    if (!script) {
        done(result);
        return;
    }
    runAsAdmin(*script, [result, appName, done = std::move(done)](
                            AdminOutcome outcome, const std::string& error) mutable {
        // Only this outcome is logged; the others reach the caller through the result alone.
        if (outcome == AdminOutcome::failed) {
            qWarning().noquote() << QString::fromStdString("could not end " + appName +
                                                           " as root: " + error);
        }
        result.admin = outcome;
        done(result);
    });
}

void LinuxProcessControl::runAsAdmin(const std::string& script,
                                     std::function<void(AdminOutcome, std::string)> done) {
    // pkexec runs the shell directly: the script is one argument and meets no other shell.
    runTool(m_setup.pkexec,
            {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromStdString(script)},
            [done = std::move(done)](const ToolRun& run) {
                // A tool that never started has no exit code to interpret, so its own failure text
                // is passed on.
                if (!run.started) {
                    done(AdminOutcome::failed, run.failure.toStdString());
                    return;
                }
                std::string error = run.error.trimmed().toStdString();
                // Gives a silent failure some text: exit code 3 with nothing on the error stream
                // becomes "exit code 3".
                if (error.empty() && run.exitCode != 0) {
                    error = "exit code " + std::to_string(run.exitCode);
                }
                done(pkexecOutcome(run.exitCode), error);
            });
}

void LinuxProcessControl::reveal(const std::string& path,
                                 std::function<void(std::optional<std::string>)> done) {
    // Copied out so that the callback does not capture `this`. The opener itself must still exist
    // when the answer arrives.
    UrlOpener* opener = m_setup.folderOpener;
    m_setup.showInFileManager(path, [path, opener, done = std::move(done)](bool shown) mutable {
        if (shown) {
            done(std::nullopt);
            return;
        }
        if (!opener) {
            done(std::string("no file manager answered"));
            return;
        }
        const std::string folder = std::filesystem::path(path).parent_path().string();
        const std::string url =
            QUrl::fromLocalFile(QString::fromStdString(folder)).toString().toStdString();
        opener->open(url, [folder, done = std::move(done)](bool opened) {
            if (opened) {
                done(std::nullopt);
            } else {
                done("no file manager answered and " + folder + " could not be opened");
            }
        });
    });
}

void showInFileManager(const std::string& path, std::function<void(bool shown)> done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a session bus the answer comes before this function returns.
        done(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QString::fromStdString(path)).toString()} << QString();
    // The timeout is in milliseconds. A file manager that stays silent for five seconds ends the
    // call with an error, so `done` still runs, with false.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         // The watcher is still emitting its signal here, so it is deleted later
                         // from the event loop, not on the spot.
                         finished->deleteLater();
                         done(!finished->isError());
                     });
}

}  // namespace tovrel
