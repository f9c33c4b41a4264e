// The application as a user starts it: offscreen, with a fresh home folder, observed through
// its window log (the "tovrel.window" logging category on standard error) and the history file
// it leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/mmdb/mmdb_writer.h"

namespace {

using namespace std::chrono_literals;

// This test's own process name, as the Linux flow source reports it.
std::string selfName() {
    // The link gives the full path of the running test program; only its last part is kept,
    // because the second test looks for that bare name in the log and in the database.
    return std::filesystem::read_symlink("/proc/self/exe").filename().string();
}

// Owns one child process of the application and all of its standard error read so far. There is no
// event loop here, so output and state changes arrive only inside the waiting calls.
class RunningApp {
  public:
    explicit RunningApp(const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        // XDG_DATA_HOME takes precedence over HOME when the data folder is looked up. An inherited
        // value would send the history file to the user's real folder, so both are set.
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "tovrel.window.debug=true");
        m_process.setProcessEnvironment(env);
        m_process.setProgram(TOVREL_APP_PATH);
        m_process.start();
    }

    ~RunningApp() {
        // A failed assertion can leave the test with the app still running. The wait lets the
        // killed child be collected before QProcess itself is destroyed; after a successful
        // terminate() there is nothing to do.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool started() { return m_process.waitForStarted(5000); }

    // Waits, at most `limit`, for a log line that contains `text`; keeps everything read.
    bool waitForLine(const std::string& text, std::chrono::milliseconds limit) {
        QDeadlineTimer deadline(limit.count());
        // The whole log is searched before the first wait, so a line that arrived during an
        // earlier call matches at once. The order of calls therefore says nothing about the order
        // of the lines.
        while (m_log.find(text) == std::string::npos) {
            // An app that has exited ends the wait early instead of using up the limit.
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) return false;
            // QProcess waits here on its current read channel, which is standard output by
            // default, while the log comes on standard error. The slices of at most 200 ms make
            // the loop collect the log regularly; with 50 ms left, the slice is 50 ms.
            m_process.waitForReadyRead(
                static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
            m_log += m_process.readAllStandardError().toStdString();
        }
        return true;
    }

    // The exit request as the session sends it; true when the app exited by itself with 0.
    bool terminate() {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        // After a timeout the process is still running, and the destructor kills it.
        if (!m_process.waitForFinished(10000)) return false;
        // Collects what the app wrote after the last waitForLine, so that a failure message shows
        // its shutdown too.
        m_log += m_process.readAllStandardError().toStdString();
        // An app that SIGTERM simply ends counts as CrashExit, so this holds only if the app
        // handles the signal and then returns 0.
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    const std::string& log() const { return m_log; }

  private:
    QProcess m_process;
    std::string m_log;
};

// A loopback TCP connection inside this process that keeps moving bytes until stopped.
class LoopbackTransfer {
  public:
    LoopbackTransfer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in the address is still 0, so bind lets the kernel choose a free one.
        // getsockname writes the chosen port back into the address, which connect needs below.
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // An early return leaves m_server at -1, which connected() reports, and starts no
            // thread.
            return;
        }
        m_client = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(m_client, reinterpret_cast<sockaddr*>(&address), length) != 0) return;
        // One thread can connect first and accept afterwards because the kernel completes the
        // handshake in the listen queue. The transfer thread starts last, when all three
        // descriptors are set.
        m_server = ::accept(m_listener, nullptr, nullptr);
        m_thread = std::thread([this] { run(); });
    }

    ~LoopbackTransfer() {
        // The order matters: the thread must have ended before its descriptors are closed. It
        // looks at the flag once per round, so the join usually takes no longer than one 100 ms
        // pause.
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        for (int fd : {m_client, m_server, m_listener}) {
            if (fd >= 0) ::close(fd);
        }
    }

    bool connected() const { return m_server >= 0; }

  private:
    // 64 kB each way every 100 ms: a steady, bounded trickle (at most ~13 MB in the test).
    void run() {
        std::vector<char> chunk(64 * 1024, 'x');
        std::vector<char> sink(chunk.size());
        // 200 rounds with a 100 ms pause last at least 20 s, longer than the 15 s for which the
        // test waits for the live line.
        for (int round = 0; round < 200 && !m_stop; ++round) {
            // Each round sends in both directions, since the test expects bytes out and bytes in
            // to be above zero.
            for (auto [from, to] : {std::pair{m_client, m_server}, std::pair{m_server, m_client}}) {
                size_t moved = 0;
                while (moved < chunk.size()) {
                    // One thread plays both ends, so whatever send accepted is read at the other
                    // end before more is sent. MSG_WAITALL waits for the full amount; otherwise
                    // unread bytes could pile up until send blocks for good.
                    const ssize_t sent = ::send(from, chunk.data(), chunk.size() - moved, 0);
                    if (sent <= 0) return;
                    const ssize_t read =
                        ::recv(to, sink.data(), static_cast<size_t>(sent), MSG_WAITALL);
                    if (read <= 0) return;
                    moved += static_cast<size_t>(sent);
                }
            }
            std::this_thread::sleep_for(100ms);
        }
    }

    int m_listener = -1;
    int m_client = -1;
    int m_server = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Returns the first column of each result row as text. A file that cannot be opened or a query
// that does not compile gives an empty list, so the caller's Contains check fails. Read-only mode
// also keeps a missing file from being created.
std::vector<std::string> column(const std::string& databasePath, const char* sql) {
    std::vector<std::string> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // SQLite's text is valid only until the next step, so it is copied into a string
                // here.
                values.emplace_back(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            }
        }
        // The statement goes before the connection, which cannot close while one is open. Both
        // calls accept null, and a failed open can still leave a handle to close.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values;
}

TEST(TovrelApp, WithoutDatabaseShowsTheNoticeAndKeepsRunning) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The app is declared after the folder and so destroyed before it: the process is gone when
    // its home is removed.
    RunningApp app(home.path());
    ASSERT_TRUE(app.started());

    EXPECT_TRUE(
        app.waitForLine("notice: ipinfo_lite.mmdb not found. Run "
                        "tools/data/fetch_ipinfo.sh with your IPINFO_TOKEN.\n",
                        10s))
        << app.log();
    EXPECT_TRUE(app.waitForLine("monitoring: not reading — see the message in the window\n", 5s))
        << app.log();
    // No wait is needed, because the log keeps everything read while waiting for the other lines.
    EXPECT_NE(app.log().find("monitoring: starting\n"), std::string::npos);
    EXPECT_TRUE(app.terminate()) << app.log();
    // The history store was opened and kept in the support folder even without a feed.
    EXPECT_TRUE(
        std::filesystem::exists(home.path().toStdString() + "/.local/share/Tovrel/history.sqlite"));
}

TEST(TovrelApp, RecordsALoopbackTransferAndSavesItOnTheExitRequest) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string support = home.path().toStdString() + "/.local/share/Tovrel";
    std::filesystem::create_directories(support);
    // The only network in this database does not contain the loopback address and carries the code
    // DE, so the 'LOCAL' expected below cannot come from it.
    tovrel::MmdbWriter writer(
        {.ipVersion = 6, .recordSize = 28, .databaseType = "ipinfo_lite", .aliasIpv4 = true});
    writer.insert("192.0.2.0/24", tovrel::MmdbMap{{"country_code", std::string("DE")},
                                                  {"country", std::string("Germany")}});
    writer.writeFile(support + "/ipinfo_lite.mmdb");

    RunningApp app(home.path());
    ASSERT_TRUE(app.started());
    // The text is only the start of the line, since what follows depends on the machine. The
    // transfer is opened after monitoring has begun.
    ASSERT_TRUE(app.waitForLine("monitoring: this computer, through ", 10s)) << app.log();

    LoopbackTransfer transfer;
    ASSERT_TRUE(transfer.connected());
    const std::string name = selfName();
    if (!app.waitForLine("live: " + name + "\n", 15s)) {
        // A missing live line is excused only when the app itself reported the bad state;
        // otherwise it is a failure.
        if (app.log().find("notice: Bad state: ") != std::string::npos) {
            GTEST_SKIP() << "the Linux flow source cannot read sockets here:\n" << app.log();
        }
        FAIL() << app.log();
    }
    // The history is read only after the app has exited, because the exit is what must have saved
    // the traffic.
    EXPECT_TRUE(app.terminate()) << app.log();

    const std::string history = support + "/history.sqlite";
    // Other processes of this machine may show up too; this one must.
    EXPECT_THAT(column(history, "SELECT name FROM apps"), ::testing::Contains(name));
    EXPECT_THAT(column(history,
                       "SELECT app_id FROM minute_traffic WHERE server_cc = 'LOCAL' "
                       "AND bytes_out > 0 AND bytes_in > 0"),
                ::testing::Contains(name));
}

}  // namespace
