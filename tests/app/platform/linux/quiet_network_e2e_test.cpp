// The application's only request of its own is the update check the user asks for. This runs
// the real binary inside a network namespace made for the test, with live TCP traffic on the
// namespace's loopback for it to read, and watches the namespace's only way out (a veth pair
// with the default routes of both IP versions) for any packet the namespace sends.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/mmdb/mmdb_writer.h"
#include "tests/app/platform/linux/test_network.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

constexpr uint16_t kPort = 8081;
// The client sends 12 chunks of 20,000 bytes, 240,000 in all, and sleeps 500 ms after each, so the
// sending side alone keeps the connection open for about 6 seconds. The server gets the same
// product as an argument, so both ends stay in step when these values change.
constexpr int kChunks = 12;
constexpr int kChunkBytes = 20'000;
constexpr long kReplyBytes = 200'000;
constexpr auto kChunkGap = std::chrono::milliseconds(500);
// The peer address sits inside the namespace and the host address on the near end of the link,
// where it serves as the namespace's IPv6 gateway.
constexpr const char* kPeer6 = "2001:db8:51::2";
constexpr const char* kHost6 = "2001:db8:51::1";

// Every frame the namespace sends out, classified; runs until stopped.
class LinkWatch {
  public:
    // Any failure leaves m_fd at -1 and starts no thread, so a caller has to check watching()
    // before it reads an empty attempts() as silence.
    explicit LinkWatch(const std::string& link) {
        m_fd = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
        if (m_fd < 0) return;
        sockaddr_ll address{};
        address.sll_family = AF_PACKET;
        address.sll_protocol = htons(ETH_P_ALL);
        address.sll_ifindex = static_cast<int>(::if_nametoindex(link.c_str()));
        // Index 0 means that the link does not exist. It has to be refused here, because a packet
        // socket bound to index 0 listens on all interfaces and would report the machine's own
        // traffic.
        if (address.sll_ifindex == 0 ||
            ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        // Started last, when the socket is bound and all members exist, since run() uses the mutex
        // and the list declared after the thread.
        m_thread = std::thread([this] { run(); });
    }
    // The order matters: the thread notices m_stop within about 50 ms, when its poll times out,
    // and the descriptor is closed only after the join, so run() can't poll a closed or reused
    // number.
    ~LinkWatch() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    bool watching() const { return m_fd >= 0; }

    // Outgoing attempts: ARP for the gateway, any IPv4 packet, IPv6 TCP or UDP. The kernel's own
    // IPv6 neighbour and multicast chatter (ICMPv6) is not an attempt of the application.
    std::vector<std::string> attempts() {
        // Returns a copy made under the lock, because the watching thread may be appending at the
        // same time.
        std::lock_guard lock(m_mutex);
        return m_attempts;
    }

  private:
    void run() {
        std::vector<uint8_t> frame(65536);
        while (!m_stop) {
            pollfd wait{m_fd, POLLIN, 0};
            // The 50 ms timeout lets the loop look at m_stop again on a silent link. A timeout and
            // a poll error both just lead to the next round.
            if (::poll(&wait, 1, 50) != 1) continue;
            sockaddr_ll from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(m_fd, frame.data(), frame.size(), 0,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            // Frames this side sends come back as outgoing; only what arrives from the peer counts.
            if (n < 14 || from.sll_pkttype == PACKET_OUTGOING) continue;
            // At least 14 bytes, a whole Ethernet header, are present here, which classify()
            // relies on when it reads the type without a check of its own.
            classify(std::span<const uint8_t>(frame.data(), static_cast<size_t>(n)));
        }
    }

    void classify(std::span<const uint8_t> frame) {
        // The EtherType is big-endian at offset 12: bytes 0x08 and 0x06 give 0x0806, which is ARP.
        const uint16_t type = static_cast<uint16_t>(frame[12] << 8 | frame[13]);
        const auto payload = frame.subspan(14);
        std::string seen;
        if (type == ETH_P_ARP) {
            seen = "ARP";
        } else if (type == ETH_P_IP && payload.size() >= 20) {
            // In the IPv4 header the destination starts at byte 16 and the protocol is byte 9; the
            // 20-byte minimum checked above covers both. A UDP datagram is noted as "IPv4 protocol
            // 17 to" its destination.
            char to[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, payload.data() + 16, to, sizeof to);
            seen = "IPv4 protocol " + std::to_string(payload[9]) + " to " + to;
        } else if (type == ETH_P_IPV6 && payload.size() >= 40 &&
                   (payload[6] == IPPROTO_TCP || payload[6] == IPPROTO_UDP)) {
            // The fixed IPv6 header is 40 bytes long, with the next-header value at byte 6 and the
            // destination at byte 24.
            char to[INET6_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET6, payload.data() + 24, to, sizeof to);
            seen = "IPv6 protocol " + std::to_string(payload[6]) + " to " + to;
        }
        // Still empty for ICMPv6, for other EtherTypes and for IP packets shorter than their fixed
        // header; none of these is recorded.
        if (seen.empty()) return;
        std::lock_guard lock(m_mutex);
        m_attempts.push_back(seen);
    }

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_attempts;
};

// Runs `work` in a child process that has entered the namespace; returns the child's pid.
template <typename Work>
pid_t inNamespace(const std::string& name, Work work) {
    // The parent returns at once with the pid. The child leaves through _exit, so it never runs
    // the test framework's teardown or the destructors of objects copied from the parent.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    // setns moves just the calling thread, which is enough because a forked child has a single
    // one. Exit code 3 stands for a failed entry; the work functions use 4 to 7, so a failed
    // expectation tells which step broke.
    if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) ::_exit(3);
    ::_exit(work());
}

// Gives the exit code, or -1 if a signal ended the process, so an expected 0 also demands that the
// process was not killed.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A loopback transfer inside the namespace that lasts several seconds.
int slowLoopbackClient() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(kPort);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The server is spawned without waiting for it to listen, so early connects may be refused.
    // Fifty pauses of 100 ms allow it about 5 seconds before the client gives up with code 4.
    for (int tries = 0; ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0;
         ++tries) {
        if (tries == 50) return 4;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::vector<char> chunk(kChunkBytes, 'x');
    for (int i = 0; i < kChunks; ++i) {
        // MSG_NOSIGNAL turns a connection closed by the server into a failed send and exit code 5;
        // otherwise SIGPIPE would kill the child and hide the reason.
        if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) != kChunkBytes) return 5;
        std::this_thread::sleep_for(kChunkGap);
    }
    char reply[4096];
    // TCP may deliver the reply in pieces of any size, so the bytes are counted down. An end of
    // stream before all 200,000 have come is a failure too.
    for (long left = kReplyBytes; left > 0;) {
        const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
        if (n <= 0) return 6;
        left -= n;
    }
    ::close(fd);
    return 0;
}

// One datagram out of the namespace: proves that the watch sees what leaves it.
int probeDatagram() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    ::inet_pton(AF_INET, "203.0.113.1", &to.sin_addr);
    const char byte = 0;
    // Success only means that the kernel accepted the datagram; it may still wait for the
    // gateway's address to be resolved, hence the pause that follows.
    const bool sent = ::sendto(fd, &byte, 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // room for ARP and the send
    ::close(fd);
    return sent ? 0 : 7;
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& logFile) {
    std::vector<char*> pointers;
    // The pointers borrow the strings of argv, which outlives the spawn call. The list has to end
    // with a null pointer.
    for (const auto& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument has to be a path. It returns an
    // error number on failure, and pid is then set to -1 for the callers' check.
    if (::posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A file that can't be opened gives an empty string, not an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(QuietNetwork, TheAppSendsNothingBeyondLoopbackWhileItReadsLiveTraffic) {
    TestNetwork network;
    if (!network.unavailable().empty()) GTEST_SKIP() << network.unavailable();
    const std::string& ip = network.ipTool();
    // Both links must exist already, as the commands below only add addresses to them: the first
    // inside the namespace, the second outside.
    const std::string peer = "tvn" + std::to_string(::getpid());
    const std::string host = "tvh" + std::to_string(::getpid());
    // Both IP versions have a way out, so an attempt of either would show on the link.
    ASSERT_EQ(runQuietly({ip, "-n", network.name(), "route", "add", "default", "via",
                          TestNetwork::kHostAddress}),
              0);
    // With nodad the address skips duplicate address detection and is usable at once.
    ASSERT_EQ(runQuietly({ip, "addr", "add", std::string(kHost6) + "/64", "dev", host, "nodad"}),
              0);
    ASSERT_EQ(runQuietly({ip, "-n", network.name(), "addr", "add", std::string(kPeer6) + "/64",
                          "dev", peer, "nodad"}),
              0);
    // This has to follow the addresses: the kernel refuses a gateway that it can't reach through a
    // connected network.
    ASSERT_EQ(
        runQuietly({ip, "-n", network.name(), "-6", "route", "add", "default", "via", kHost6}), 0);

    testing::TempFolder home;
    // An empty XDG_DATA_HOME counts as unset, so the data folder falls back to .local/share under
    // the HOME passed to the app.
    const auto support = home.path() / ".local" / "share" / "Tovrel";
    std::filesystem::create_directories(support);
    MmdbWriter writer(
        {.ipVersion = 6, .recordSize = 28, .databaseType = "ipinfo_lite", .aliasIpv4 = true});
    writer.insert("198.51.100.0/24", MmdbMap{{"country_code", std::string("NL")}});
    writer.writeFile((support / "ipinfo_lite.mmdb").string());

    // The watch starts before the app, so packets sent during startup are seen as well. Being
    // declared after the network, it also stops before the network is torn down.
    LinkWatch watch(host);
    ASSERT_TRUE(watch.watching()) << "cannot watch the namespace's link";

    const pid_t server = spawn(
        {ip, "netns", "exec", network.name(), TOVREL_TRANSFER_SERVER, "127.0.0.1",
         std::to_string(kPort), std::to_string(kChunks * kChunkBytes), std::to_string(kReplyBytes)},
        (home.path() / "server.log").string());
    ASSERT_GT(server, 0);
    const std::string log = (home.path() / "tovrel.log").string();
    // Both env and "ip netns exec" replace themselves with the command they run, so this pid
    // becomes the app's own and the later SIGTERM reaches it directly.
    const pid_t app = spawn(
        {"/usr/bin/env", "HOME=" + home.path().string(),
         "XDG_DATA_HOME=", "QT_QPA_PLATFORM=offscreen", "QT_LOGGING_RULES=tovrel.window.debug=true",
         ip, "netns", "exec", network.name(), TOVREL_APP},
        log);
    ASSERT_GT(app, 0);
    const pid_t client = inNamespace(network.name(), slowLoopbackClient);
    EXPECT_EQ(waitFor(client), 0) << "the loopback transfer did not run";

    ::kill(app, SIGTERM);
    // The app has to handle SIGTERM and exit with 0; dying from the signal would give -1.
    EXPECT_EQ(waitFor(app), 0) << readFile(log);
    ::kill(server, SIGKILL);
    // Reaps the server. The result is ignored, since a process ended by SIGKILL gives -1.
    waitFor(server);

    const std::string windowLog = readFile(log);
    EXPECT_NE(windowLog.find("live:"), std::string::npos) << "the app read no live traffic:\n"
                                                          << windowLog;
    // Taken before the probe, whose own packets would otherwise count as the app's. The first
    // element is read only when the expectation fails, and then the list is not empty.
    const std::vector<std::string> beforeProbe = watch.attempts();
    EXPECT_TRUE(beforeProbe.empty()) << "the app tried to reach the outside: " << beforeProbe[0];

    EXPECT_EQ(waitFor(inNamespace(network.name(), probeDatagram)), 0);
    // Gives the watching thread time to pick up and classify the probe's frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(watch.attempts().empty()) << "the watch cannot see what leaves the namespace";
}

}  // namespace
}  // namespace tovrel
