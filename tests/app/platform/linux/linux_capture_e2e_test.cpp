// End to end on a real network: a test host in its own network namespace serves a bounded
// TCP transfer to this process. The Linux flow source must see this process, the bytes and
// the remote address, and the live feed must locate the test host through a database and an
// operator table made for the test.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "app/live/live_feed.h"
#include "app/model/display_name.h"
#include "app/platform/linux/linux_flow_source.h"
#include "core/mmdb/mmdb_writer.h"
#include "tests/app/platform/linux/test_network.h"
#include "tests/support/core_application.h"

namespace tovrel {
namespace {

constexpr uint16_t kPort = 8443;
// The server gets both sizes as arguments and Client uses them as loop bounds, so the two ends
// must agree on them; the checks at the end compare the kernel's counters with the same numbers.
constexpr int64_t kUpload = 300'000;
constexpr int64_t kDownload = 1'500'000;
// Upper limit of the wait; the loop ends sooner once the feed's record reaches both sizes.
constexpr int kWaitMs = 10'000;

// The test host's server process, started inside the namespace and ended with the object.
class TestHost {
  public:
    explicit TestHost(const TestNetwork& network) {
        // Both pipe ends close on exec, so the child keeps just the copy made as its stdout. If
        // the pipe cannot be made, m_pid stays -1 and m_ready false, and the destructor has
        // nothing to end.
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        // "ip netns exec" enters the namespace and then execs the server in the same process, so
        // m_pid names the server itself and the kill in the destructor reaches it.
        const std::vector<std::string> argv = {network.ipTool(),
                                               "netns",
                                               "exec",
                                               network.name(),
                                               TOVREL_TRANSFER_SERVER,
                                               TestNetwork::kPeerAddress,
                                               std::to_string(kPort),
                                               std::to_string(kUpload),
                                               std::to_string(kDownload)};
        // These pointers look into the strings of argv, which must stay unchanged until the spawn;
        // the list ends with a null pointer, as exec requires.
        std::vector<char*> pointers;
        for (const auto& argument : argv) {
            pointers.push_back(const_cast<char*>(argument.c_str()));
        }
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn(&m_pid, pointers[0], &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With this copy of the write end open, a server that died early would never show as end
        // of file. Closed, its exit wakes poll, read returns 0 and the host counts as not ready at
        // once.
        close(out[1]);

        char ready[6] = {};
        pollfd wait{.fd = out[0], .events = POLLIN, .revents = 0};
        // The server has five seconds to print its line. "ready" plus the line break is six bytes,
        // and a shorter read or other text counts as not ready.
        m_ready = m_pid > 0 && poll(&wait, 1, 5000) == 1 &&
                  read(out[0], ready, sizeof ready) == 6 && std::string(ready, 6) == "ready\n";
        close(out[0]);
    }
    // SIGKILL cannot be ignored, so waitpid returns soon and leaves no zombie. In the test the
    // host is declared after the network and so is gone before the network is taken down.
    ~TestHost() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    bool ready() const { return m_ready; }

  private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

// Connects to the test host, sends the upload and reads the download; the connection stays
// open with the object so that the source can still see it.
class Client {
  public:
    Client() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The limit applies to each blocking call, not to the whole transfer: a stalled peer makes
        // transfer() return false after five seconds instead of hanging the test.
        timeval timeout{.tv_sec = 5, .tv_usec = 0};
        setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~Client() { close(m_fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Sends the whole upload before reading anything. An error, a timeout or an early close by the
    // peer gives false.
    bool transfer() {
        sockaddr_in host{};
        host.sin_family = AF_INET;
        host.sin_port = htons(kPort);
        inet_pton(AF_INET, TestNetwork::kPeerAddress, &host.sin_addr);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&host), sizeof host) != 0) {
            return false;
        }
        std::vector<char> buffer(64 * 1024, 'u');
        for (int64_t sent = 0; sent < kUpload;) {
            // Capping the chunk keeps the total at exactly kUpload: when each send takes all it is
            // given, four chunks of 65,536 bytes leave 37,856 for the fifth. More would break the
            // upper bound the test puts on the sent count.
            const auto chunk = static_cast<size_t>(std::min<int64_t>(kUpload - sent, 64 * 1024));
            // Without MSG_NOSIGNAL a peer that closed early would raise SIGPIPE and end the test
            // program; with it, send returns -1.
            const ssize_t n = send(m_fd, buffer.data(), chunk, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += n;
        }
        for (int64_t got = 0; got < kDownload;) {
            const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                return false;
            }
            got += n;
        }
        return true;
    }

  private:
    int m_fd = -1;
};

class LinuxCaptureEndToEnd : public ::testing::Test {
  protected:
    // QEventLoop and QTimer need an application object, so it has to exist before the test body
    // runs.
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }
};

// The link leads to the running executable; its bare file name is what the test expects in
// processName.
std::string ownProgramName() {
    return std::filesystem::read_symlink("/proc/self/exe").filename().string();
}

// The test host's network is in the Netherlands, on an AS of a subsidiary whose parent is
// headquartered in the United States: server country NL, operator jurisdiction US.
constexpr const char* kOperators = R"({
  "version": 1, "date": "2026-12-20",
  "operators": [
    {"id": 1, "name": "Example Holdings", "hqCountry": "US"},
    {"id": 2, "name": "Documentation Transit", "asns": [64501], "parentId": 1, "hqCountry": "NL"}
  ]
})";

class TempDatabase {
  public:
    TempDatabase() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tovrel-e2e-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why the pattern is a mutable local string.
        m_dir = mkdtemp(pattern.data());
        MmdbWriter writer(
            {.ipVersion = 6, .recordSize = 28, .databaseType = "ipinfo_lite", .aliasIpv4 = true});
        // The number in "AS64501" must match the asns entry in kOperators, or the US parent would
        // not be found. The destination name expected below is the operator table's, without the
        // "B.V." of this record.
        writer.insert("198.51.100.0/24", MmdbMap{{"country_code", "NL"},
                                                 {"country", "Netherlands"},
                                                 {"continent_code", "EU"},
                                                 {"continent", "Europe"},
                                                 {"asn", "AS64501"},
                                                 {"as_name", "Documentation Transit B.V."},
                                                 {"as_domain", "example.net"}});
        writer.writeFile(path());
    }
    ~TempDatabase() {
        // The overload with an error code does not throw on a failed removal, as a destructor must
        // not.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    std::string path() const { return (m_dir / "ipinfo_lite.mmdb").string(); }

  private:
    std::filesystem::path m_dir;
};

TEST_F(LinuxCaptureEndToEnd, FeedShowsATransferToTheTestHost) {
    TestNetwork network;
    if (!network.unavailable().empty()) {
        GTEST_SKIP() << "no test network: " << network.unavailable();
    }
    TestHost host(network);
    ASSERT_TRUE(host.ready()) << "the test host's server did not start";
    TempDatabase database;

    auto owned = std::make_unique<LinuxFlowSource>();
    // The feed takes ownership, so this plain pointer is valid only while the feed lives; the test
    // needs it to listen to the raw flows as well.
    LinuxFlowSource* source = owned.get();
    auto feed = LiveFeed::create(database.path(), kOperators, std::move(owned));
    const std::string app = displayNameFor(ownProgramName());

    // The loop is also the context object of the connections below. It is declared after the feed
    // and so destroyed before it, which cuts the connections to these locals.
    QEventLoop loop;
    LiveFlows toHost;
    std::optional<AppTraffic> seen;
    QObject::connect(source, &FlowSource::flows, &loop, [&](const LiveFlows& flows) {
        for (const auto& flow : flows) {
            if (flow.remote == TestNetwork::kPeerAddress) {
                toHost.push_back(flow);
            }
        }
    });
    QObject::connect(feed.get(), &LiveFeed::traffic, &loop, [&](const TrafficList& list) {
        for (const auto& record : *list) {
            if (record.app.id == app) {
                // A later list replaces the record, so the last state is what gets checked. The
                // record holds running totals, so the loop can stop as soon as both directions are
                // complete.
                seen = record;
                if (record.sent >= kUpload && record.received >= kDownload) {
                    loop.quit();
                }
            }
        }
    });
    // A failure is recorded but does not end the wait; the timer still does.
    QObject::connect(feed.get(), &LiveFeed::failed, &loop,
                     [&](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    // The first sample primes before the connection exists, so the connection's whole
    // counters count in a later one.
    feed->start();

    Client client;
    ASSERT_TRUE(client.transfer());
    // Ends the loop if the totals never arrive, so that the checks below report what is missing.
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    feed->stop();

    ASSERT_FALSE(toHost.empty()) << "no flow to the test host within " << kWaitMs << " ms";
    int64_t sent = 0;
    int64_t received = 0;
    // The source reports increases, so one connection may appear in several samples and its parts
    // have to be added up.
    for (const auto& flow : toHost) {
        EXPECT_EQ(flow.processName, ownProgramName());
        EXPECT_EQ(flow.pid, getpid());
        sent += flow.sent;
        received += flow.received;
    }
    // The kernel counts the acknowledged SYN as one byte sent.
    EXPECT_GE(sent, kUpload);
    EXPECT_LE(sent, kUpload + 1);
    EXPECT_EQ(received, kDownload);

    ASSERT_TRUE(seen) << "the traffic list never named " << app;
    EXPECT_EQ(seen->app.name, app);
    EXPECT_TRUE(seen->app.pids.contains(getpid()));
    // Both views must agree to the byte: the sum of the raw flows and the feed's total for this
    // program. That holds because the process has no other traffic.
    EXPECT_EQ(seen->sent, sent);
    EXPECT_EQ(seen->received, received);
    const TrafficDestination expected{"NL", "US", "Documentation Transit"};
    // An assertion, because the next lines dereference the first entry.
    ASSERT_EQ(seen->destinations.size(), 1U);
    EXPECT_EQ(seen->destinations.begin()->first, expected);
    EXPECT_EQ(seen->destinations.begin()->second, (ByteCounts{sent, received}));
}

}  // namespace
}  // namespace tovrel
