/*
 * Serves filter requests over a Unix socket and keeps the processes of blocked apps in one cgroup,
 * whose traffic an nftables table drops. start() loads the saved state, finds the cgroup mount and
 * opens the socket; run() then does everything in one polling loop. Requests change the enabled
 * flag or the blocked set, save it and call catchUp(), which the loop also runs about once a
 * second. A failed setup stays in m_startError and a failed table in m_error; status() reports
 * both.
 */
#include "app/filterd/filter_daemon.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/filterd/cgroup_location.h"
#include "app/filterd/proc_sockets.h"
#include "app/model/display_name.h"
#include "app/platform/linux/socket_owner_index.h"

extern char** environ;

namespace tovrel {
namespace {

// Counts open connections over all users; accept() refuses a ninth.
constexpr std::size_t kMaxClients = 8;
// Counted for each connection separately, in serve().
constexpr int kMaxRequestsPerSecond = 50;

// Written by the signal handler, which has no object to reach, so it is global and shared by the
// daemons of a process. Nothing here resets it.
std::atomic<bool> g_stopping{false};

void log(const std::string& line) { std::cerr << "tovrel-filterd: " << line << std::endl; }

// Returns at most `limit` bytes, and an empty string when the file cannot be opened. The size is
// not asked for first, because files in /proc report 0.
std::string readFile(const std::string& path, std::size_t limit = 1024 * 1024) {
    std::ifstream in(path, std::ios::binary);
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// Control files of a cgroup take a value in one write(), so a partial write counts as failed. The
// kernel's refusal, for example for a process that has ended, also gives false. Without O_CREAT a
// missing group fails as well, rather than leaving a new file.
bool writeSmall(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
    return written == static_cast<ssize_t>(text.size());
}

// The whole text has to be a positive number: "123" gives 123, while "self", "12a" and "0" give
// none. This is how catchUp() picks the process folders out of /proc.
std::optional<int64_t> parsePid(const std::string& text) {
    int64_t pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (error != std::errc{} || end != text.data() + text.size() || pid <= 0) return std::nullopt;
    return pid;
}

// The app id of a running process, named as the live feed names it.
std::optional<std::string> appIdOf(const std::string& procRoot, int64_t pid) {
    const std::string dir = procRoot + "/" + std::to_string(pid);
    // The open folder stays tied to this process: if it ends and its id is reused, lookups through
    // the descriptor fail rather than reach the newcomer.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const std::string name = processNameAt(fd);
    ::close(fd);
    // Without a name there is no app id, so catchUp() neither catches the process nor keeps it in
    // the group.
    if (name.empty()) return std::nullopt;
    return displayNameFor(name);
}

// The network namespace of a process ("net:[4026531840]"), or of the helper for "self".
std::optional<std::string> netNamespaceOf(const std::string& procRoot, const std::string& pid) {
    std::array<char, 64> target{};
    const std::string link = procRoot + "/" + pid + "/ns/net";
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    // readlink() adds no closing zero and cuts long text silently, so a result that fills the
    // buffer may be incomplete and is refused.
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
    return std::string(target.data(), static_cast<std::size_t>(n));
}

// The v2 cgroup of a process ("/user.slice/…"), from /proc/PID/cgroup.
std::optional<std::string> cgroupOf(const std::string& procRoot, int64_t pid) {
    std::istringstream lines(readFile(procRoot + "/" + std::to_string(pid) + "/cgroup", 65536));
    for (std::string line; std::getline(lines, line);) {
        // "0::/user.slice" gives "/user.slice". On a hybrid host the v1 lines start with other
        // numbers and are passed over.
        if (line.starts_with("0::")) return line.substr(3);
    }
    return std::nullopt;
}

// A missing group reads as an empty one. The list is a snapshot: a process may end before the
// caller acts on it.
std::vector<int64_t> pidsIn(const std::string& groupDir) {
    std::vector<int64_t> pids;
    std::istringstream lines(readFile(groupDir + "/cgroup.procs"));
    for (std::string line; std::getline(lines, line);) {
        if (auto pid = parsePid(line)) pids.push_back(*pid);
    }
    return pids;
}

// Sets just the flag, since little else is allowed inside a signal handler.
void onSignal(int) { g_stopping = true; }

}  // namespace

// One connection, owned by m_clients under its descriptor. The reader keeps an incomplete frame
// from one serve() call to the next.
struct FilterDaemon::Client {
    int fd = -1;
    FrameReader reader;
    std::string pending;  // answers not yet written
    std::chrono::steady_clock::time_point windowStart = std::chrono::steady_clock::now();
    int requestsInWindow = 0;
    // Asks run() to close and erase the client once serve() has returned; serve() still uses the
    // object and cannot do it itself.
    bool closing = false;
};

// Feeds the script to nft on its standard input and returns none on success, else a text for the
// user. Standard output and error share one pipe, so nft's own complaint ends up in that text. The
// caller is blocked until the child has ended.
std::optional<std::string> runNft(const std::string& program, const std::string& script) {
    int input[2];
    int output[2];
    // O_CLOEXEC closes the original pipe ends in the child, while the copies that dup2 makes at 0,
    // 1 and 2 stay open. If the child kept input[1], it would never see the end of its script.
    if (pipe2(input, O_CLOEXEC) != 0) return "cannot make a pipe";
    if (pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return "cannot make a pipe";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, output[1], 2);
    // posix_spawn() takes non-const argument pointers, so the words live in local strings.
    std::string dashF = "-f";
    std::string dash = "-";
    std::string name = program;
    char* argv[] = {name.data(), dashF.data(), dash.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    // The parent then drops the child's ends. While it held output[1], the read loop below would
    // never reach the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    // posix_spawn() returns the error code itself, so errno is not consulted.
    if (spawned != 0) {
        ::close(input[1]);
        ::close(output[0]);
        return program + " could not run: " + std::strerror(spawned);
    }
    // Scripts are a few kilobytes: the pipe takes them whole.
    const ssize_t written = ::write(input[1], script.data(), script.size());
    ::close(input[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0 && text.size() < 65536;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(output[0]);
    int status = 0;
    // Reaps the child; otherwise each run would leave a zombie process.
    waitpid(child, &status, 0);
    // Checked only now, so that a failed write does not skip the reaping.
    if (written != static_cast<ssize_t>(script.size())) return "nft did not take the rules";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return "nft refused the rules: " + text;
    }
    return std::nullopt;
}

FilterDaemon::FilterDaemon(FilterDaemonConfig config) : m_config(std::move(config)) {}

// Closes descriptors only. The group and the table are undone by run() when its loop ends.
FilterDaemon::~FilterDaemon() {
    for (auto& [fd, client] : m_clients) ::close(fd);
    if (m_listener >= 0) ::close(m_listener);
}

void FilterDaemon::stop() { g_stopping = true; }

// A missing cgroup setup does not make this fail: the helper still listens, so clients can be told
// why. False means there is no usable socket, with the reason in m_error.
bool FilterDaemon::start() {
    load();
    const std::optional<std::string> mount = cgroup2Mount(readFile(m_config.mountinfo));
    if (!mount) {
        m_startError = "this system has no cgroup v2 hierarchy";
    } else if (auto nftPath = nftCgroupPath(*mount, m_config.groupName); !nftPath) {
        m_startError = "cgroup v2 is mounted at " + *mount + ", where nftables cannot name it";
    } else {
        m_rootDir = *mount;
        m_groupDir = *mount + "/" + m_config.groupName;
        m_nftPath = *nftPath;
        // A group left by an earlier run is taken over, and the first catchUp() sorts out the
        // processes in it.
        if (::mkdir(m_groupDir.c_str(), 0755) != 0 && errno != EEXIST) {
            m_startError = "cannot make the group " + m_groupDir + ": " + std::strerror(errno);
        }
    }
    if (!m_startError.empty()) log(m_startError);

    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_config.socketPath.size() >= sizeof address.sun_path) {
        m_error = "the socket path is too long";
        return false;
    }
    // The closing zero is copied too. A socket file from an earlier run is then unlinked, because
    // bind() fails on an existing path.
    std::memcpy(address.sun_path, m_config.socketPath.c_str(), m_config.socketPath.size() + 1);
    ::unlink(m_config.socketPath.c_str());
    // bind() creates the file with 0777 less the mask: 0777 without 0177 is 0600. A chmod()
    // afterwards would leave a moment with wider access.
    const mode_t previous = ::umask(0177);  // the socket is born 0600
    const int bound =
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previous);
    // The owner changes last, which opens the socket to the allowed user; the -1 leaves the file's
    // group as it is.
    if (bound != 0 || ::listen(m_listener, 8) != 0 ||
        ::chown(m_config.socketPath.c_str(), m_config.allowedUid, static_cast<gid_t>(-1)) != 0) {
        m_error = "cannot listen on " + m_config.socketPath + ": " + std::strerror(errno);
        return false;
    }
    // Applies the loaded state before the first client is served.
    catchUp();
    return true;
}

void FilterDaemon::load() {
    std::ifstream in(m_config.stateFile);
    // No file is the normal first start and leaves the defaults in place.
    if (!in) return;
    // The `false` turns exceptions off, so bad JSON comes back as a discarded value.
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    if (state.is_discarded() || !state.is_object()) {
        log("the state file is damaged; starting with nothing blocked");
        return;
    }
    m_enabled = state.value("enabled", false);
    const auto blocked = state.find("blocked");
    if (blocked == state.end() || !blocked->is_array()) return;
    for (const auto& id : *blocked) {
        // Ids from the file pass the same check as those from clients. Unsuitable ones, and those
        // beyond the limit, are left out one by one without giving up the rest.
        if (id.is_string() && isAcceptableAppId(id.get<std::string>()) &&
            m_blocked.size() < kMaxBlockedApps) {
            m_blocked.insert(id.get<std::string>());
        }
    }
}

// Writes a temporary file and renames it over the old one. rename() replaces in one step, so a
// crash leaves the old state or the new, not half a file. A failure is only logged, and the state
// in memory stays in force.
void FilterDaemon::save() const {
    const std::filesystem::path file(m_config.stateFile);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // Kept in the same folder because rename() does not work across file systems.
    const std::string temporary = m_config.stateFile + ".tmp";
    {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            log("cannot write the state file");
            return;
        }
        const std::string text =
            nlohmann::json{{"version", 1}, {"enabled", m_enabled}, {"blocked", m_blocked}}.dump() +
            "\n";
        // The text is written and then synced before the rename; otherwise a power cut could leave
        // the final name with incomplete content.
        const bool complete =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::fsync(fd);
        ::close(fd);
        // A short write, as on a full disk, leaves the previous state file in place.
        if (!complete) {
            log("cannot write the state file");
            return;
        }
    }
    if (::rename(temporary.c_str(), m_config.stateFile.c_str()) != 0) {
        log("cannot replace the state file");
    }
}

nlohmann::json FilterDaemon::status() const {
    // Comes first because it lasts: nothing clears it after start(), whereas m_error goes away
    // once a table is applied.
    if (!m_startError.empty()) return statusValue("error", m_startError);
    if (!m_error.empty()) return statusValue("error", m_error);
    return statusValue(m_enabled ? "filtering" : "disabled");
}

void FilterDaemon::setBlocked(std::set<std::string> blocked) {
    // A client may repeat its list at no cost: an equal set touches neither the disk nor the
    // processes.
    if (blocked == m_blocked) return;
    m_blocked = std::move(blocked);
    // Saved before it is applied, so the choice survives a restart even if applying it fails.
    save();
    log("blocked apps: " + std::to_string(m_blocked.size()));
    catchUp();
}

void FilterDaemon::setEnabled(bool enabled) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        save();
        log(enabled ? "filter on" : "filter off");
    }
    // Runs even when the flag is unchanged, so a repeated enable tries again after a failed table.
    catchUp();
}

// Arguments are checked before anything changes. A change is carried out before its answer is
// built, so the status sent after an enable already tells whether the table was accepted.
nlohmann::json FilterDaemon::handle(const nlohmann::json& request) {
    const auto method = request.find("method");
    if (method == request.end() || !method->is_string()) return errorAnswer("no method given");
    const std::string name = method->get<std::string>();
    const nlohmann::json argument = request.value("argument", nlohmann::json());
    auto appIdArgument = [&]() -> std::optional<std::string> {
        if (!argument.is_object()) return std::nullopt;
        const auto id = argument.find("appId");
        if (id == argument.end() || !id->is_string()) return std::nullopt;
        std::string text = id->get<std::string>();
        if (!isAcceptableAppId(text)) return std::nullopt;
        return text;
    };
    // Installing changes nothing here and is answered like a question about the state.
    if (name == "state" || name == "install") return okAnswer(status());
    if (name == "enable" || name == "disable") {
        // Without a group there is nothing to switch, and the saved choice stays as it was.
        if (!m_startError.empty()) return okAnswer(status());
        setEnabled(name == "enable");
        return okAnswer(status());
    }
    if (name == "update") {
        catchUp();
        return okAnswer();
    }
    if (name == "list") return okAnswer(nlohmann::json{{"rows", m_blocked}});
    if (name == "setBlocked") {
        const auto rows = argument.is_object() ? argument.find("rows") : argument.end();
        if (!argument.is_object() || rows == argument.end() || !rows->is_array()) {
            return errorAnswer("setBlocked needs a list of app ids under \"rows\"");
        }
        // Counts the rows as sent, before duplicates fold together in the set.
        if (rows->size() > kMaxBlockedApps) return errorAnswer("too many app ids");
        std::set<std::string> blocked;
        for (const auto& row : *rows) {
            // One unacceptable id refuses the whole list. The new set is still local at this
            // point, so m_blocked keeps its old value.
            if (!row.is_string() || !isAcceptableAppId(row.get<std::string>())) {
                return errorAnswer("an app id is not acceptable");
            }
            blocked.insert(row.get<std::string>());
        }
        setBlocked(std::move(blocked));
        return okAnswer();
    }
    if (name == "block" || name == "unblock") {
        const std::optional<std::string> id = appIdArgument();
        if (!id) return errorAnswer(name + " needs an acceptable app id under \"appId\"");
        std::set<std::string> blocked = m_blocked;
        if (name == "block") {
            // At the limit, an app that is already in the set is still accepted, since it adds
            // nothing.
            if (blocked.size() >= kMaxBlockedApps && !blocked.contains(*id)) {
                return errorAnswer("too many app ids");
            }
            blocked.insert(*id);
        } else {
            // An id that was not blocked leaves the set equal, and setBlocked() then returns at
            // once.
            blocked.erase(*id);
        }
        setBlocked(std::move(blocked));
        return okAnswer(status());
    }
    return errorAnswer("unknown method");
}

// Brings the group and the table in line with m_blocked and the processes now running: releases
// first, then the search, the rules and the moves. It can be repeated freely, and a pass that
// finds the same ports runs no nft. Apps started since the last pass are found by the next one.
void FilterDaemon::catchUp() {
    if (!m_startError.empty()) return;
    if (!m_enabled) {
        releaseAll();
        removeTable();
        return;
    }
    // Release the processes of apps no longer blocked, and those that left the group.
    std::set<int64_t> inGroup;
    // Reads the group itself rather than m_origins, which also covers processes left from an
    // earlier run and children born inside the group.
    for (const int64_t pid : pidsIn(m_groupDir)) {
        // The name is read anew on each pass, because a process can turn into another program
        // while it is in the group.
        const std::optional<std::string> id = appIdOf(m_config.procRoot, pid);
        if (id && m_blocked.contains(*id)) {
            inGroup.insert(pid);
            continue;
        }
        const auto origin = m_origins.find(pid);
        // With the root at /sys/fs/cgroup and the origin "/user.slice", the process returns to
        // /sys/fs/cgroup/user.slice. Without a recorded origin it goes to the root.
        const std::string back = origin != m_origins.end() ? m_rootDir + origin->second : m_rootDir;
        // The former group may be gone by now; the root then takes the process.
        if (!writeSmall(back + "/cgroup.procs", std::to_string(pid))) {
            writeSmall(m_rootDir + "/cgroup.procs", std::to_string(pid));
        }
        m_origins.erase(pid);
    }
    // Find the processes of blocked apps not caught yet.
    std::vector<int64_t> caught;
    std::error_code error;
    if (!m_blocked.empty()) {
        // The table drops packets in the helper's own network namespace only; a process of
        // another namespace would leave its group for nothing (and a second helper there, with
        // its own table and group, would lose it).
        const std::optional<std::string> ownNamespace = netNamespaceOf(m_config.procRoot, "self");
        // The error_code forms end the loop when reading the folder fails, where the plain ones
        // would throw.
        for (std::filesystem::directory_iterator entry(m_config.procRoot, error), end;
             !error && entry != end; entry.increment(error)) {
            const std::optional<int64_t> pid = parsePid(entry->path().filename().string());
            // Leaves out entries that are not processes, the helper itself and what the group
            // already holds.
            if (!pid || *pid == getpid() || inGroup.contains(*pid)) continue;
            // If the helper's own namespace cannot be read, the comparison is dropped and every
            // process stays a candidate. Otherwise a process whose namespace cannot be read does
            // not match and is skipped.
            if (ownNamespace &&
                netNamespaceOf(m_config.procRoot, std::to_string(*pid)) != ownNamespace) {
                continue;
            }
            const std::optional<std::string> id = appIdOf(m_config.procRoot, *pid);
            if (id && m_blocked.contains(*id)) caught.push_back(*pid);
        }
    }
    // Sockets made before a move keep their old group: their local ports are dropped, and they
    // are in the table before the process joins the group.
    std::set<LocalPort> ports;
    // Asked again on each pass, so a port leaves the set once its socket is closed.
    for (const int64_t pid : inGroup) ports.merge(localPortsOf(pid, m_config.procRoot));
    for (const int64_t pid : caught) ports.merge(localPortsOf(pid, m_config.procRoot));
    // m_appliedPorts has no value while no table is in place, and then differs even from an empty
    // set. So the table is set up with no process to block, and later passes with equal ports skip
    // nft.
    if (m_appliedPorts != ports) applyTable(ports);
    for (const int64_t pid : caught) {
        // Read before the move; afterwards it would name the helper's own group.
        const std::optional<std::string> origin = cgroupOf(m_config.procRoot, pid);
        if (writeSmall(m_groupDir + "/cgroup.procs", std::to_string(pid))) {
            // Recorded only after a move that worked. A process that ended meanwhile fails the
            // write and is left out.
            if (origin) m_origins[pid] = *origin;
            inGroup.insert(pid);
        }
    }
    // Forgets processes that ended or left, so that a reused process id does not inherit a former
    // group.
    for (auto it = m_origins.begin(); it != m_origins.end();) {
        it = inGroup.contains(it->first) ? std::next(it) : m_origins.erase(it);
    }
}

bool FilterDaemon::applyTable(const std::set<LocalPort>& ports) {
    // The group sits directly under the v2 root: level 1.
    if (auto failure = runNft(m_config.nft, filterRuleset(m_nftPath, 1, ports))) {
        // catchUp() retries about every second, so the same failure is logged once and not on each
        // pass.
        if (m_error != *failure) log(*failure);
        m_error = *failure;
        // No value marks the table as not applied, which makes the next catchUp() try again even
        // with the same ports.
        m_appliedPorts.reset();
        return false;
    }
    m_error.clear();
    m_appliedPorts = ports;
    return true;
}

void FilterDaemon::removeTable() {
    // While the filter is off, catchUp() comes here on every pass; the check keeps those passes
    // from running nft each time.
    if (m_appliedPorts) {
        if (auto failure = runNft(m_config.nft, removeRuleset())) log(*failure);
    }
    // The next enable then sets up the table again, even if the ports are the same as before.
    m_appliedPorts.reset();
    m_error.clear();
}

void FilterDaemon::releaseAll() {
    // Empty when start() found no usable mount; the path below would then begin at the file
    // system's root.
    if (m_groupDir.empty()) return;
    for (const int64_t pid : pidsIn(m_groupDir)) {
        const auto origin = m_origins.find(pid);
        const std::string back = origin != m_origins.end() ? m_rootDir + origin->second : m_rootDir;
        if (!writeSmall(back + "/cgroup.procs", std::to_string(pid))) {
            writeSmall(m_rootDir + "/cgroup.procs", std::to_string(pid));
        }
    }
    m_origins.clear();
}

void FilterDaemon::accept() {
    // The listener does not block, so the loop takes all waiting connections and leaves when
    // accept4() has none.
    while (true) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        ucred peer{};
        socklen_t length = sizeof peer;
        // The kernel supplies the peer's user id; it does not come from the client's messages.
        // Root and the configured user are let in.
        const bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
        if (!known || (peer.uid != 0 && peer.uid != m_config.allowedUid) ||
            m_clients.size() >= kMaxClients) {
            // A full client list gets the same answer as a wrong user. The answer is tried once,
            // and the connection closes whether or not it got through.
            const std::string refusal = encodeFrame(errorAnswer("not permitted"));
            [[maybe_unused]] const ssize_t ignored = ::write(fd, refusal.data(), refusal.size());
            ::close(fd);
            if (known) log("refused a client of user " + std::to_string(peer.uid));
            continue;
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        m_clients.emplace(fd, std::move(client));
    }
}

// Reads what has arrived, answers the complete requests in order, then writes the answers.
// `closing` is acted on only after the return, so requests sent just before the peer hung up are
// still carried out.
void FilterDaemon::serve(Client& client) {
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(client.fd, buffer, sizeof buffer);
        if (n == 0) {
            client.closing = true;
            break;
        }
        if (n < 0) {
            // These two only mean that the input is used up for now; other errors end the
            // connection.
            if (errno != EAGAIN && errno != EWOULDBLOCK) client.closing = true;
            break;
        }
        client.reader.append(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    while (auto request = client.reader.next()) {
        const auto now = std::chrono::steady_clock::now();
        // A window opened at 10.0 s lasts until 11.0 s. The 51st request within it gets an error
        // and ends the connection, and the requests behind it are not handled.
        if (now - client.windowStart >= std::chrono::seconds(1)) {
            client.windowStart = now;
            client.requestsInWindow = 0;
        }
        if (++client.requestsInWindow > kMaxRequestsPerSecond) {
            client.pending += encodeFrame(errorAnswer("too many requests"));
            client.closing = true;
            break;
        }
        client.pending += encodeFrame(handle(*request));
    }
    if (client.reader.failed()) {
        client.pending += encodeFrame(errorAnswer("malformed or oversized message"));
        client.closing = true;
    }
    while (!client.pending.empty()) {
        const ssize_t n = ::write(client.fd, client.pending.data(), client.pending.size());
        if (n <= 0) break;
        // write() may take only part of the text; what it took is removed and the rest keeps its
        // order.
        client.pending.erase(0, static_cast<std::size_t>(n));
    }
}

void FilterDaemon::run() {
    // A signal also interrupts poll(), so the loop sees g_stopping without waiting for the
    // timeout.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // Writing to a client that has gone then gives an error instead of ending the helper.
    signal(SIGPIPE, SIG_IGN);
    auto nextCatchUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!g_stopping) {
        // Built anew on each turn, as clients come and go. The listener has to stay at index 0,
        // which the code below relies on.
        std::vector<pollfd> polled{{m_listener, POLLIN, 0}};
        for (const auto& [fd, client] : m_clients) polled.push_back({fd, POLLIN, 0});
        // With the next pass due in 300 ms, poll() waits at most 300. An overdue pass gives 0,
        // because a negative timeout would wait without end.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            nextCatchUp - std::chrono::steady_clock::now());
        ::poll(polled.data(), polled.size(), static_cast<int>(std::max<int64_t>(0, wait.count())));
        if (g_stopping) break;
        // `polled` was filled before this call, so a new client is first served on the next turn.
        if (polled[0].revents & POLLIN) accept();
        for (std::size_t i = 1; i < polled.size(); ++i) {
            if (polled[i].revents == 0) continue;
            const auto found = m_clients.find(polled[i].fd);
            if (found == m_clients.end()) continue;
            serve(*found->second);
            // Closing and erasing go together: the kernel reuses descriptor numbers, and an entry
            // left behind would keep emplace() from adding a new client with the same number.
            if (found->second->closing || (polled[i].revents & (POLLHUP | POLLERR))) {
                ::close(found->first);
                m_clients.erase(found);
            }
        }
        if (std::chrono::steady_clock::now() >= nextCatchUp) {
            catchUp();
            // Counted from the end of the pass, so even a slow one is followed by a full second
            // for the clients.
            nextCatchUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
    }
    // The processes leave first, because rmdir() fails on a group that still holds some. The saved
    // state is not touched, so the next start takes up the same choice.
    releaseAll();
    removeTable();
    ::unlink(m_config.socketPath.c_str());
    if (!m_groupDir.empty()) ::rmdir(m_groupDir.c_str());
}

// Works from the configuration alone, without recorded origins, so the processes go to the root
// group. A failed step does not stop the later ones, since parts of the setup may not exist.
void FilterDaemon::uninstall(const FilterDaemonConfig& config) {
    if (auto failure = runNft(config.nft, removeRuleset())) log(*failure);
    if (const auto mount = cgroup2Mount(readFile(config.mountinfo))) {
        const std::string group = *mount + "/" + config.groupName;
        for (const int64_t pid : pidsIn(group)) {
            writeSmall(*mount + "/cgroup.procs", std::to_string(pid));
        }
        ::rmdir(group.c_str());
    }
    ::unlink(config.socketPath.c_str());
    std::error_code error;
    std::filesystem::remove(config.stateFile, error);
    std::filesystem::remove(config.stateFile + ".tmp", error);
    const std::filesystem::path folder = std::filesystem::path(config.stateFile).parent_path();
    // Only an empty folder is removed, which spares other files kept beside the state. If the
    // folder cannot be read, is_empty() gives false and it stays.
    if (std::filesystem::is_empty(folder, error)) std::filesystem::remove(folder, error);
}

}  // namespace tovrel
