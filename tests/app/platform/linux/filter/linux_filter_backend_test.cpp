#include "app/platform/linux/filter/linux_filter_backend.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QtGlobal>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/filterd/filter_wire.h"
#include "tests/support/core_application.h"
#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

// A helper stand-in on a socket of the test: answers every request with `answer` and keeps
// the requests it got.
class FakeHelper {
  public:
    // The socket is bound and listening before the thread starts, so a backend can connect as soon
    // as the constructor returns.
    FakeHelper(const std::string& path, nlohmann::json answer) : m_answer(std::move(answer)) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: shutdown wakes the blocked accept4, which fails and ends serve(), and
    // only then can join return. The descriptor is closed last, when the thread no longer uses it.
    ~FakeHelper() {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    // Returns a copy, because the serving thread may add to the list once the lock is released.
    std::vector<nlohmann::json> requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

  private:
    // Serves one connection at a time and answers one request on each before closing it.
    void serve() {
        while (true) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            FrameReader reader;
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                reader.append(std::string_view(buffer, static_cast<std::size_t>(n)));
                // A stream socket may split a frame over several reads, so reading goes on until
                // the reader has a whole one.
                if (auto request = reader.next()) {
                    {
                        std::lock_guard lock(m_mutex);
                        // Stored before the answer is sent, so a client that has its answer can
                        // count on requests() to include the request.
                        m_requests.push_back(*request);
                    }
                    // MSG_NOSIGNAL below keeps a client that has hung up from ending the test
                    // process with SIGPIPE.
                    const std::string frame = encodeFrame(m_answer);
                    ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
                    break;
                }
            }
            ::close(fd);
        }
    }

    nlohmann::json m_answer;
    int m_listener = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<nlohmann::json> m_requests;
};

class LinuxFilterBackendTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    // Gives the same socket path each time within a test, which is how a FakeHelper and a backend
    // meet. Without an argument, no helper program is known.
    LinuxFilterSetup setup(std::optional<std::string> helper = std::nullopt) const {
        LinuxFilterSetup s;
        s.socketPath = (folder.path() / "filterd.sock").string();
        s.helperProgram = std::move(helper);
        s.pkexec = QStringLiteral(TOVREL_SOURCE_DIR "/tests/fixtures/bin/pkexec_standin");
        return s;
    }
    // Needs a call that answers before it returns: nothing here waits, and the callback writes to
    // a local.
    static FilterReport answerOf(const std::function<void(FilterBackend::Answer)>& call) {
        FilterReport report;
        call([&](const FilterReport& r) { report = r; });
        return report;
    }

    testing::TempFolder folder;
};

// With no helper, state() and enable() simply report notInstalled. install() has nothing to
// install, so it gives an error with a reason.
TEST_F(LinuxFilterBackendTest, WithoutAHelperTheFilterIsNotInstalled) {
    LinuxFilterBackend backend(setup());
    EXPECT_EQ(answerOf([&](auto done) { backend.state(done); }).state, "notInstalled");
    EXPECT_EQ(answerOf([&](auto done) { backend.enable(done); }).state, "notInstalled");
    const FilterReport install = answerOf([&](auto done) { backend.install(done); });
    EXPECT_EQ(install.state, "error");
    EXPECT_NE(install.detail.find("not beside this copy"), std::string::npos);
}

// install() itself answers awaitingApproval, and the outcome of the prompt comes only through
// onStateChanged. Dismissing the prompt leads back to notInstalled, while a refusal is an error.
TEST_F(LinuxFilterBackendTest, InstallWaitsForThePasswordPromptAndReportsItsEnd) {
    qputenv("TOVREL_PKEXEC_LOG", (folder.path() / "pkexec").string().c_str());
    const struct {
        const char* mode;
        const char* state;
    } cases[] = {{"dismiss", "notInstalled"}, {"refuse", "error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        qputenv("TOVREL_PKEXEC_MODE", c.mode);
        LinuxFilterBackend backend(setup("/opt/tovrel/tovrel-filterd"));
        std::vector<FilterReport> pushed;
        backend.onStateChanged([&](const FilterReport& r) { pushed.push_back(r); });
        EXPECT_EQ(answerOf([&](auto done) { backend.install(done); }).state, "awaitingApproval");
        EXPECT_EQ(answerOf([&](auto done) { backend.state(done); }).state, "awaitingApproval");
        while (pushed.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_EQ(pushed.back().state, c.state);
    }
}

TEST_F(LinuxFilterBackendTest, SpeaksToARunningHelper) {
    // Gives the same status answer to every request, setBlocked included.
    FakeHelper helper(setup().socketPath, okAnswer(statusValue("filtering")));
    LinuxFilterBackend backend(setup());
    EXPECT_EQ(answerOf([&](auto done) { backend.state(done); }),
              (FilterReport{"filtering", "", true}));
    backend.setBlocked({"Arc", "Zoom"});
    // Read without waiting, so setBlocked() must have delivered its request by the time it
    // returns. The count of two covers the state query and the block list, and leaves no room for
    // a request from the constructor.
    const auto requests = helper.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back(), (nlohmann::json{{"method", "setBlocked"},
                                               {"argument", {{"rows", {"Arc", "Zoom"}}}}}));
}

}  // namespace
}  // namespace tovrel
