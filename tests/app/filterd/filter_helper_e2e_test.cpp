/*
 * Runs the helper as a real process, as root, against live TCP connections and checks what still
 * gets through. The first test to ask whether the machine is fit moves the whole test process into
 * a network namespace, which the echo host's thread, the helper and the probes inherit. Each test
 * starts the helper, waits until its socket answers and steers it with requests over that socket.
 * Probe processes report over pipes whether an echo came back, so blocking is judged from an app's
 * side. On a machine that lacks root, nft or ip the tests are skipped.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/filterd/filter_client.h"
#include "app/filterd/filter_daemon.h"
#include "app/filterd/filter_wire.h"
#include "app/filterd/program_run.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

constexpr const char* kTestHost = "192.0.2.1";  // TEST-NET-1, on the namespace's loopback
constexpr const char* kNft = "/usr/sbin/nft";
constexpr const char* kIp = "/usr/sbin/ip";

// Why this machine cannot run the test, or empty. Once it can, the whole test process lives in
// a network namespace of its own, so the helper's table and the test host touch nothing else.
std::string unavailable() {
    // A static local, so the checks and the move run once per process and later tests reuse the
    // answer. A second unshare would give another empty namespace, without the test address.
    static const std::string reason = [] {
        if (geteuid() != 0) return std::string("needs root to run the filter helper");
        if (!std::filesystem::exists(kNft)) return std::string("needs nft (Debian's nftables)");
        if (!std::filesystem::exists(kIp)) return std::string("needs ip (iproute2)");
        // unshare moves only the calling thread. At this point the echo host's thread does not
        // exist yet, and threads and children started afterwards inherit the new namespace.
        if (unshare(CLONE_NEWNET) != 0)
            return "cannot make a network namespace: " + std::string(std::strerror(errno));
        // A new namespace has its loopback down and no other interface. The test address must be
        // on lo before EchoHost can bind to it.
        if (runProgram({kIp, "link", "set", "lo", "up"}) != 0 ||
            runProgram({kIp, "addr", "add", std::string(kTestHost) + "/32", "dev", "lo"}) != 0) {
            return std::string("cannot set up the namespace's loopback");
        }
        return std::string();
    }();
    return reason;
}

// The test host: echoes every byte on every connection, in a thread of the test.
class EchoHost {
  public:
    EchoHost() {
        // Close-on-exec: a probe must not inherit the host's sockets, or it would own its port.
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The port stays 0, so the kernel picks a free one at bind; getsockname below reads back
        // which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, kTestHost, &address.sin_addr);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, because serve() uses the listener at once.
        m_thread = std::thread([this] { serve(); });
    }
    // The thread has to be joined before the descriptors are closed: until then it polls them and
    // may still add to m_connections, which has no lock. It sees m_stop after at most one poll
    // timeout of 50 ms when idle.
    ~EchoHost() {
        m_stop = true;
        m_thread.join();
        for (const int fd : m_connections) ::close(fd);
        ::close(m_listener);
    }
    int port() const { return m_port; }

  private:
    void serve() {
        while (!m_stop) {
            // Entry 0 is the listener and the rest are the connections. The set is built anew each
            // round, so a connection accepted below is first polled in the next round.
            std::vector<pollfd> polled{{m_listener, POLLIN, 0}};
            for (const int fd : m_connections) polled.push_back({fd, POLLIN, 0});
            if (::poll(polled.data(), polled.size(), 50) <= 0) continue;
            if (polled[0].revents & POLLIN)
                m_connections.push_back(::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC));
            for (std::size_t i = 1; i < polled.size(); ++i) {
                if (!(polled[i].revents & POLLIN)) continue;
                char buffer[256];
                const ssize_t n = ::recv(polled[i].fd, buffer, sizeof buffer, 0);
                // MSG_NOSIGNAL turns a send to a probe that is gone into an error; a SIGPIPE would
                // end the whole test process.
                if (n > 0) ::send(polled[i].fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_connections;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A probe process (tests/app/filterd/filter_probe.cpp) under the executable name `program`.
class Probe {
  public:
    // `ownNetwork`: the probe runs in a network namespace of its own (and reaches nothing).
    Probe(const std::string& program, int port, bool ownNetwork = false) {
        // Named from the probe's side: it reads commands from `in` and writes answers to `out`.
        int in[2];
        int out[2];
        // The close-on-exec flag is not carried over by dup2, so the probe keeps just its
        // descriptors 0 and 1. Other programs started by the test do not hold these pipes open
        // either.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            if (ownNetwork && unshare(CLONE_NEWNET) != 0) _exit(126);
            dup2(in[0], 0);
            dup2(out[1], 1);
            const std::string portText = std::to_string(port);
            execl(program.c_str(), program.c_str(), kTestHost, portText.c_str(), nullptr);
            // Reached only if exec fails. The pipe then closes without a line, and the parent
            // finds the probe not ready.
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // With the parent's copy of the probe's write end closed, readLine() gets an end of file
        // if the probe dies, where it would otherwise wait forever.
        m_input = in[1];
        m_output = out[0];
        // Blocks until the probe has printed the result of its first connection, which takes up to
        // half a second when nothing answers. When the constructor returns, the probe has thus
        // been running under its own name, even if it is not ready.
        m_ready = readLine() == "ready";
    }
    ~Probe() {
        ::close(m_input);
        ::close(m_output);
        // Without this check a failed fork would leave -1 here, and kill(-1) signals every process
        // that root may signal.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool ready() const { return m_ready; }
    pid_t pid() const { return m_pid; }
    // "old" or "new": whether the echo came back.
    bool reaches(const std::string& which) {
        // The probe answers each line with exactly one line, which keeps requests and answers in
        // step. "new" can take about a second to fail: half for the connection and half for the
        // echo.
        const std::string line = which + "\n";
        if (::write(m_input, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return false;
        }
        return readLine() == "ok";
    }

  private:
    // Reads byte by byte so that nothing after the newline is taken from the pipe. At end of file
    // it returns what it has, possibly an empty string.
    std::string readLine() {
        std::string line;
        char c = 0;
        while (::read(m_output, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    bool m_ready = false;
};

// Gives each test its own folder with a socket path, a state file and two copies of the probe, and
// owns the helper process. `helper` is -1 whenever none is running.
class FilterHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping here also skips the test body. TearDown still runs and finds no helper to stop.
        if (const std::string why = unavailable(); !why.empty()) GTEST_SKIP() << why;
        config.socketPath = (folder.path() / "filterd.sock").string();
        config.stateFile = (folder.path() / "state" / "state.json").string();
        // Control groups are not separated by a network namespace, so the process id keeps two
        // runs on one machine apart.
        config.groupName = "tovrel-test-" + std::to_string(getpid());
        // The test asks as root, so root must be the permitted user.
        config.allowedUid = 0;
        // The probes under two app names, both outside the system's folders.
        for (const char* name : {"blocked_probe", "other_probe"}) {
            std::filesystem::copy_file(TOVREL_FILTER_PROBE, folder.path() / name);
            std::filesystem::permissions(folder.path() / name, std::filesystem::perms::owner_all);
        }
    }
    void TearDown() override { stopHelper(); }

    // Returns with the helper answering, or with `helper` at -1 if it ended first; the tests
    // assert on that before going on.
    void startHelper() {
        helper = fork();
        if (helper == 0) {
            const std::string uid = std::to_string(config.allowedUid);
            execl(TOVREL_FILTERD, TOVREL_FILTERD, "--user", uid.c_str(), "--socket",
                  config.socketPath.c_str(), "--state", config.stateFile.c_str(), "--group",
                  config.groupName.c_str(), nullptr);
            _exit(127);
        }
        // Ready once the socket answers.
        while (std::holds_alternative<NoHelper>(askHelper(config.socketPath, "state"))) {
            int status = 0;
            // WNOHANG lets the loop notice a helper that failed to start or quit early. Without it
            // the wait for the socket would never end.
            if (waitpid(helper, &status, WNOHANG) == helper) {
                helper = -1;
                return;
            }
            std::this_thread::yield();
        }
    }
    void stopHelper() {
        // Makes a second call harmless, as when a test has stopped the helper before TearDown, and
        // keeps -1 from reaching kill().
        if (helper <= 0) return;
        ::kill(helper, SIGTERM);
        // Waits for the exit, so whatever the helper undoes on its way out is done when this
        // returns.
        waitpid(helper, nullptr, 0);
        helper = -1;
    }
    // A missing helper becomes an object with just "none" in it, so a lookup of "ok" or "value"
    // gives null and the expectation fails with the reason at hand.
    nlohmann::json ask(const std::string& method, const nlohmann::json& argument = nullptr) {
        const HelperAnswer answer = askHelper(config.socketPath, method, argument);
        if (const auto* none = std::get_if<NoHelper>(&answer)) return {{"none", none->why}};
        return std::get<nlohmann::json>(answer);
    }
    bool groupHolds(pid_t pid) const {
        // A file that cannot be opened yields no lines, so the answer is then false.
        std::ifstream procs("/sys/fs/cgroup/unified/" + config.groupName + "/cgroup.procs");
        for (std::string line; std::getline(procs, line);) {
            // Whole lines are compared, since process 12 must not be found in 123.
            if (line == std::to_string(pid)) return true;
        }
        return false;
    }
    std::string probe(const char* name) const { return (folder.path() / name).string(); }
    // Raw bytes to the socket, and what comes back before it closes.
    std::vector<nlohmann::json> exchange(const std::string& bytes) const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, config.socketPath.c_str());
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // One read may bring several frames or part of one; the reader keeps the remainder for the
        // next read.
        FrameReader reader;
        std::vector<nlohmann::json> answers;
        char buffer[65536];
        pollfd polled{fd, POLLIN, 0};
        // Ends when the helper closes the connection, or after two seconds of silence if it stays
        // open.
        while (::poll(&polled, 1, 2000) == 1) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            reader.append(std::string_view(buffer, static_cast<std::size_t>(n)));
            while (auto answer = reader.next()) answers.push_back(*answer);
        }
        ::close(fd);
        return answers;
    }

    testing::TempFolder folder;
    FilterDaemonConfig config;
    pid_t helper = -1;
};

TEST_F(FilterHelperTest, BlocksNewAndExistingConnectionsOfTheBlockedAppOnly) {
    EchoHost host;
    startHelper();
    ASSERT_GT(helper, 0) << "the helper did not start";
    Probe blocked(probe("blocked_probe"), host.port());
    Probe other(probe("other_probe"), host.port());
    ASSERT_TRUE(blocked.ready());
    ASSERT_TRUE(other.ready());
    // Proves that the kept connection works before the block, so its later failure can be put down
    // to the filter.
    EXPECT_TRUE(blocked.reaches("old"));
    EXPECT_EQ(ask("state")["value"]["state"], "disabled");

    // The list is set while filtering is still disabled; blocking begins with the enable that
    // follows.
    ASSERT_EQ(ask("setBlocked", {{"rows", {"blocked_probe"}}})["ok"], true);
    EXPECT_EQ(ask("enable")["value"]["state"], "filtering");
    // Applied at once on the change; the probes wait half a second for each echo.
    EXPECT_FALSE(blocked.reaches("old"));
    EXPECT_FALSE(blocked.reaches("new"));
    EXPECT_TRUE(other.reaches("old"));
    EXPECT_TRUE(other.reaches("new"));
    // A process of the blocked app started after the block is caught by the next catch-up,
    // within a second: it joins the group, and its connections stop. One in another network
    // namespace, started first and so seen by the same pass, is left where it is: the table
    // cannot drop its packets there.
    Probe elsewhere(probe("blocked_probe"), host.port(), true);
    // Only the process id is checked: in its empty namespace this probe cannot reach the host and
    // is never ready.
    ASSERT_GT(elsewhere.pid(), 0);
    Probe late(probe("blocked_probe"), host.port());
    ASSERT_TRUE(late.ready());
    while (!groupHolds(late.pid())) std::this_thread::yield();
    EXPECT_FALSE(late.reaches("old"));
    EXPECT_FALSE(late.reaches("new"));
    EXPECT_FALSE(groupHolds(elsewhere.pid()));

    EXPECT_EQ(ask("disable")["value"]["state"], "disabled");
    EXPECT_TRUE(blocked.reaches("new"));
    EXPECT_TRUE(other.reaches("new"));
    // Disabling stops the filtering but keeps the list.
    EXPECT_EQ(ask("list")["value"]["rows"], nlohmann::json({"blocked_probe"}));

    // The list and the choice survive a restart of the helper.
    ask("enable");
    stopHelper();
    EXPECT_TRUE(blocked.reaches("new"));  // a stopped helper leaves nothing in the way
    startHelper();
    // No enable was sent to this new helper, so the state can only come from what the first one
    // stored.
    EXPECT_EQ(ask("state")["value"]["state"], "filtering");
    EXPECT_FALSE(blocked.reaches("new"));
}

TEST_F(FilterHelperTest, RefusesMalformedOversizedTooManyAndForeignPeers) {
    startHelper();
    ASSERT_GT(helper, 0);
    // Frames begin with a four-byte length, highest byte first. "hello" is announced as 5 bytes,
    // making 9 in all; the explicit sizes are needed because the literals contain zero bytes. The
    // oversized one announces 0x00100000, or 1048576 bytes, but sends 64, so it must be refused on
    // the length alone.
    const struct {
        const char* name;
        std::string bytes;
    } malformed[] = {
        {"not JSON", std::string("\0\0\0\x05hello", 9)},
        {"not an object", encodeFrame(nlohmann::json::array({1, 2}))},
        {"oversized", std::string("\0\x10\0\0", 4) + std::string(64, 'x')},
    };
    for (const auto& c : malformed) {
        SCOPED_TRACE(c.name);
        const auto answers = exchange(c.bytes);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.front()["error"], "malformed or oversized message");
    }
    // One unacceptable row refuses the whole list, although "ok" beside it would do.
    EXPECT_EQ(ask("setBlocked", {{"rows", {"ok", std::string(300, 'a')}}})["ok"], false);
    EXPECT_EQ(ask("block", {{"appId", std::string("line\nbreak")}})["ok"], false);
    EXPECT_EQ(ask("format", {{"disk", "/"}})["error"], "unknown method");

    std::string flood;
    // All 80 requests go over one connection. The refusal must be the last answer, and at most 50
    // others may come before it.
    for (int i = 0; i < 80; ++i) flood += encodeFrame({{"method", "state"}});
    const auto answers = exchange(flood);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back()["error"], "too many requests");
    EXPECT_LE(answers.size(), 51u);

    // Another user is refused before anything is read.
    const pid_t foreign = fork();
    if (foreign == 0) {
        // The group is given up first, since setgid is no longer allowed once the user is not
        // root. Exit code 3 makes the test fail if the switch did not work.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        const HelperAnswer answer = askHelper(config.socketPath, "state");
        const auto* reply = std::get_if<nlohmann::json>(&answer);
        // The socket is the installing user's: another user cannot even connect to it.
        _exit(reply == nullptr ? 0 : (reply->value("error", "") == "not permitted" ? 0 : 1));
    }
    int status = 0;
    waitpid(foreign, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The mask drops the bits above the nine access bits, leaving exactly 0600 to compare.
    EXPECT_EQ(
        std::filesystem::status(config.socketPath).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(FilterHelperTest, UninstallLeavesNothingBehind) {
    startHelper();
    ASSERT_GT(helper, 0);
    ask("setBlocked", {{"rows", {"blocked_probe"}}});
    ask("enable");
    // Shows that there was a state file, so that its absence below means something.
    EXPECT_TRUE(std::filesystem::exists(config.stateFile));
    stopHelper();
    FilterDaemon::uninstall(config);
    EXPECT_FALSE(std::filesystem::exists(config.stateFile));
    EXPECT_FALSE(std::filesystem::exists(config.socketPath));
    // Both places are checked, as the version 2 hierarchy may be mounted at unified or directly at
    // /sys/fs/cgroup.
    EXPECT_FALSE(std::filesystem::exists("/sys/fs/cgroup/unified/" + config.groupName));
    EXPECT_FALSE(std::filesystem::exists("/sys/fs/cgroup/" + config.groupName));
    // nft exits with an error when asked to list a table that does not exist.
    EXPECT_NE(runProgram({kNft, "list", "table", "inet", "tovrel"}), 0);
}

}  // namespace
}  // namespace tovrel
