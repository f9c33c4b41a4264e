/*
 * Drives LinuxFlowSource by hand, without netlink or a timer: socket lists come from a script and
 * process data from a fake tree. start() takes the first sample and each call of sample() one
 * more, and each of these takes the next entry off the script. The script is shared between the
 * test and the reader, because the reader itself is moved into the source. The source's signals
 * land in the fixture's lists, which the tests compare with the expected increases. A test must
 * fill the tree and the script before start().
 */
#include "app/platform/linux/linux_flow_source.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "tests/app/platform/linux/fake_proc_tree.h"
#include "tests/support/core_application.h"

namespace tovrel {
namespace {

// Replays scripted reads: a socket list, or the message of a failed read.
using Read = std::variant<TcpSocketList, std::string>;

struct Script {
    std::deque<Read> reads;
    int calls = 0;
};

class ScriptedReader : public TcpCounterReader {
  public:
    explicit ScriptedReader(std::shared_ptr<Script> script) : m_script(std::move(script)) {}
    TcpSocketList readAll() override {
        // Counted before anything can return or throw, so failed reads and reads past the end of
        // the script count too.
        ++m_script->calls;
        // An exhausted script reads as a successful dump without sockets, not as a failure.
        if (m_script->reads.empty()) {
            return {};
        }
        Read next = std::move(m_script->reads.front());
        m_script->reads.pop_front();
        // A text entry becomes an exception, the way a reader reports a failed dump; the source
        // must catch it and count it.
        if (auto* message = std::get_if<std::string>(&next)) {
            throw std::runtime_error(*message);
        }
        return std::get<TcpSocketList>(std::move(next));
    }

  private:
    std::shared_ptr<Script> m_script;
};

// Fixes the local address and the remote port, so that sockets differ just by inode, remote
// address, local port and counters.
TcpSocketCounters tcp(uint64_t inode, const char* remote, uint16_t localPort, int64_t sent,
                      int64_t received) {
    return {inode, 1000, false, "192.0.2.10", localPort, remote, 443, sent, received};
}

class LinuxFlowSourceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    void SetUp() override {
        // Two processes of one executable: both are named curl, so only the pid tells their
        // connections apart.
        proc.addProcess(10, "/usr/bin/curl");
        proc.addProcess(11, "/usr/bin/curl");
        // Each sample a second after the last, as the timer takes them.
        source = std::make_unique<LinuxFlowSource>(
            std::make_unique<ScriptedReader>(script), proc.root().string(),
            [this] { return clockMs += SocketOwnerIndex::kScanIntervalMs; });
        // Connected before any test calls start(), because the first sample and the started signal
        // come from inside that call.
        QObject::connect(source.get(), &FlowSource::flows, source.get(),
                         [this](const LiveFlows& list) { emitted.push_back(list); });
        QObject::connect(source.get(), &FlowSource::failed, source.get(),
                         [this](const QString& message) { failures.push_back(message); });
        QObject::connect(source.get(), &FlowSource::started, source.get(), [this] { ++starts; });
    }

    FakeProcTree proc;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::unique_ptr<LinuxFlowSource> source;
    std::vector<LiveFlows> emitted;
    std::vector<QString> failures;
    int starts = 0;
    // The clock adds one scan interval before it returns, so the first reading is one interval,
    // not 0.
    int64_t clockMs = 0;
};

TEST_F(LinuxFlowSourceTest, EmitsCounterDeltasPerConnectionAfterPriming) {
    // The last number is the inode that tcp() repeats below. Inodes 5 and 6 are entered here
    // already, though the script shows them only in later samples.
    proc.addSocket(10, 3, 1);
    proc.addSocket(10, 4, 2);
    proc.addSocket(11, 3, 3);
    proc.addSocket(10, 5, 5);
    proc.addSocket(10, 6, 6);
    // Inode 3 is the same connection text as inode 1 under another pid; inode 4 has no
    // owner (another user's); inode 0 is held by no process.
    script->reads = {
        TcpSocketList{tcp(1, "198.51.100.7", 40000, 900'000, 5'000'000),
                      tcp(2, "203.0.113.9", 40001, 10, 10), tcp(3, "198.51.100.7", 40000, 1, 1),
                      tcp(4, "198.51.100.8", 40002, 1, 1), tcp(0, "198.51.100.9", 40003, 1, 1)},
        TcpSocketList{tcp(1, "198.51.100.7", 40000, 900'100, 5'000'000),
                      tcp(2, "203.0.113.9", 40001, 10, 10), tcp(3, "198.51.100.7", 40000, 1, 51),
                      tcp(4, "198.51.100.8", 40002, 99, 99), tcp(0, "198.51.100.9", 40003, 99, 99),
                      tcp(5, "2001:db8::5", 40004, 7, 9)},
        // Nothing moved: no list at all.
        TcpSocketList{tcp(1, "198.51.100.7", 40000, 900'100, 5'000'000)},
        // A new socket on the same endpoints of the same process is a new connection: its
        // counters started at nothing, so all of them count.
        TcpSocketList{tcp(6, "198.51.100.7", 40000, 20, 5'000'300)},
    };

    source->start();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(emitted.empty()) << "the first sample only primes";

    source->sample();
    // Inode 1 went from 900,000 to 900,100 sent, so 100; inode 3 from 1 to 51 received, so 50.
    // Inode 5 appeared after priming and counts whole, 7 and 9. Inode 2 did not move, and inodes 4
    // and 0 grew by 98 but belong to no known process, so none of them is listed.
    const LiveFlows second = {
        {"curl", 10, "198.51.100.7", 100, 0},
        {"curl", 11, "198.51.100.7", 0, 50},
        {"curl", 10, "2001:db8::5", 7, 9},
    };
    ASSERT_EQ(emitted.size(), 1U);
    EXPECT_EQ(emitted[0], second);

    source->sample();
    EXPECT_EQ(emitted.size(), 1U);

    source->sample();
    ASSERT_EQ(emitted.size(), 2U);
    // Compared with inode 1 the received count would have grown by just 300; the new inode makes
    // all 5,000,300 count.
    EXPECT_EQ(emitted[1], (LiveFlows{{"curl", 10, "198.51.100.7", 20, 5'000'300}}));
    EXPECT_TRUE(failures.empty());
}

// Four failures in a row stay silent and the success after them resets the count. The run of 15 is
// reported at its fifth failure and not again, and after another success the last five give the
// second report.
TEST_F(LinuxFlowSourceTest, ReportsTheFifthFailureInARowOnce) {
    const std::string message = "Reading TCP counters over netlink failed: dump: Permission denied";
    auto failing = [&](int count) {
        for (int i = 0; i < count; ++i) {
            script->reads.emplace_back(message);
        }
    };
    failing(4);
    script->reads.emplace_back(TcpSocketList{});
    failing(15);
    script->reads.emplace_back(TcpSocketList{});
    failing(5);

    source->start();
    EXPECT_EQ(starts, 1) << "started follows the first sample even when it failed";
    // The script has 4 + 1 + 15 + 1 + 5 = 26 reads; start() took the first, which leaves 25 for
    // this loop.
    for (int i = 0; i < 4 + 15 + 1 + 5; ++i) {
        source->sample();
    }
    EXPECT_EQ(script->calls, 26);
    ASSERT_EQ(failures.size(), 2U);
    EXPECT_EQ(failures[0].toStdString(), message);
    EXPECT_TRUE(emitted.empty());
}

TEST_F(LinuxFlowSourceTest, ClosedConnectionsAreForgottenButAFailedReadForgetsNothing) {
    proc.addSocket(10, 3, 1);
    proc.addSocket(10, 4, 2);
    script->reads = {
        TcpSocketList{tcp(1, "198.51.100.7", 40000, 100, 100)},
        std::string("dump failed"),
        TcpSocketList{tcp(1, "198.51.100.7", 40000, 150, 100)},
        // Missing from one sample only: a dump can skip a live socket, so the counters stay.
        TcpSocketList{},
        TcpSocketList{tcp(1, "198.51.100.7", 40000, 160, 100)},
        TcpSocketList{},
        TcpSocketList{},
        TcpSocketList{},
        // The same endpoints again after three samples without them: a new connection.
        TcpSocketList{tcp(2, "198.51.100.7", 40000, 30, 40)},
    };
    source->start();
    // With the read in start() this uses all nine entries. The expected lists are 150 - 100 = 50
    // across the failed read, 160 - 150 = 10 across one empty sample, and the full 30 and 40 of
    // the new socket.
    for (int i = 0; i < 8; ++i) {
        source->sample();
    }
    EXPECT_EQ(emitted, (std::vector<LiveFlows>{{{"curl", 10, "198.51.100.7", 50, 0}},
                                               {{"curl", 10, "198.51.100.7", 10, 0}},
                                               {{"curl", 10, "198.51.100.7", 30, 40}}}));
}

TEST_F(LinuxFlowSourceTest, StopEndsSamplingForGood) {
    proc.addSocket(10, 3, 1);
    script->reads = {TcpSocketList{tcp(1, "198.51.100.7", 40000, 1, 1)},
                     TcpSocketList{tcp(1, "198.51.100.7", 40000, 2, 2)}};
    source->start();
    source->stop();
    // After stop() neither sample() nor another start() may read again, so the call count stays at
    // the one from the first start(); a second stop() must do no harm.
    source->sample();
    source->stop();
    source->start();
    EXPECT_EQ(script->calls, 1);
    EXPECT_TRUE(emitted.empty());
    EXPECT_TRUE(source->description().contains(QStringLiteral("UDP")));
}

}  // namespace
}  // namespace tovrel
