/*
 * Builds a network namespace joined to the host by a veth pair, by running the ip tool as a child
 * process for each step. The constructor checks for root and the tool, takes the lock, clears
 * leftovers and only then creates anything; a step that fails leaves its reason in m_unavailable.
 * The destructor undoes what m_made and m_lock record, so it also works after a partly failed
 * construction.
 */
#include "tests/app/platform/linux/test_network.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace tovrel {

namespace fs = std::filesystem;

// posix_spawn does not search PATH, so the first element has to be the program's path, and argv
// must not be empty.
int runQuietly(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const auto& argument : argv) {
        // The pointers borrow the strings of argv, which outlive the call; the cast only meets the
        // signature of posix_spawn.
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return -1;
    }
    int status = 0;
    // A signal handler can interrupt the wait, which is then taken up again; otherwise the child
    // would stay a zombie and its status would be lost.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status and counts as -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TestNetwork::TestNetwork() {
    if (geteuid() != 0) {
        m_unavailable = "making a network namespace needs root";
        return;
    }
    for (const char* candidate : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
        if (access(candidate, X_OK) == 0) {
            m_ip = candidate;
            break;
        }
    }
    if (m_ip.empty()) {
        m_unavailable = "the ip tool (iproute2) is not installed";
        return;
    }
    // O_CLOEXEC keeps the ip children from inheriting the descriptor, and with it the lock.
    m_lock = open((fs::temp_directory_path() / "tovrel-capture-e2e.lock").c_str(),
                  O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock blocks until another run closes its descriptor, so a second run waits here instead of
    // failing.
    if (m_lock < 0 || flock(m_lock, LOCK_EX) != 0) {
        m_unavailable = "cannot take the test network's lock file";
        return;
    }
    removeStale();

    // The pid makes the names unique and lets removeStale find the owner. Linux limits interface
    // names to 15 characters; pid 4194304 gives tvh4194304, which has 10.
    const std::string id = std::to_string(getpid());
    m_name = "tovrel-e2e-" + id;
    m_hostLink = "tvh" + id;
    m_peerLink = "tvn" + id;
    if (!ip({"netns", "add", m_name})) {
        m_unavailable = "network namespaces cannot be made here (ip netns add failed)";
        return;
    }
    // Set before the links are made, so that the destructor removes the namespace even if a later
    // step fails.
    m_made = true;
    const std::string prefix = "/24";
    // The chain stops at the first failure. The peer has to be moved before the commands with -n,
    // which look for it inside the namespace.
    const bool up =
        ip({"link", "add", m_hostLink, "type", "veth", "peer", "name", m_peerLink}) &&
        ip({"link", "set", m_peerLink, "netns", m_name}) &&
        ip({"addr", "add", std::string(kHostAddress) + prefix, "dev", m_hostLink}) &&
        ip({"link", "set", m_hostLink, "up"}) &&
        ip({"-n", m_name, "addr", "add", std::string(kPeerAddress) + prefix, "dev", m_peerLink}) &&
        ip({"-n", m_name, "link", "set", m_peerLink, "up"}) &&
        ip({"-n", m_name, "link", "set", "lo", "up"});
    if (!up) {
        m_unavailable = "a veth pair into the namespace cannot be made here";
    }
}

TestNetwork::~TestNetwork() {
    if (m_made) {
        // Removing the namespace removes the peer and with it the pair; the second call
        // covers a pair left behind when the move into the namespace failed.
        ip({"netns", "del", m_name});
        ip({"link", "del", m_hostLink});
    }
    // Closing releases the lock. It comes last, so a waiting run starts only after the addresses
    // are free again.
    if (m_lock >= 0) {
        close(m_lock);
    }
}

bool TestNetwork::ip(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {m_ip};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runQuietly(argv) == 0;
}

// A run that was killed leaves its namespace behind; under the lock, any namespace of ours
// whose process is gone is stale.
void TestNetwork::removeStale() {
    // With the error code, a missing /run/netns gives an empty loop instead of an exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/run/netns", error)) {
        const std::string name = entry.path().filename().string();
        constexpr std::string_view kPrefix = "tovrel-e2e-";
        if (!name.starts_with(kPrefix)) {
            continue;
        }
        const std::string id = name.substr(kPrefix.size());
        const pid_t owner = static_cast<pid_t>(std::atol(id.c_str()));
        // Signal 0 only tests for existence: tovrel-e2e-4321 is removed if no process 4321 exists.
        // A suffix without digits gives 0 and is left alone, and so is a process that answers with
        // another error, such as EPERM.
        if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH) {
            ip({"netns", "del", name});
            ip({"link", "del", "tvh" + id});
        }
    }
}

}  // namespace tovrel
