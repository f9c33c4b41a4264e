/*
 * Runs the update check and the page fetch beneath it against a real HTTP server on the loopback
 * address. Both calls are asynchronous, so the fixture wraps each in a local event loop and hands
 * back a plain value. Each test scripts the server's answers by path, then compares the result: a
 * newer release, up to date, or could not check. Failed fetches are examined at both levels, first
 * for the exact error text and then for the single answer that the check makes of them.
 */
#include "app/update/check_for_update.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <map>
#include <optional>

#include "tests/app/update/loopback_server.h"
#include "tests/support/core_application.h"

namespace tovrel {
namespace {

using testing::LoopbackServer;
using testing::okHead;
using testing::page;
using testing::releaseScript;
using testing::Script;

class CheckForUpdateTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    // Short limits keep slow cases quick; what they measure is the same.
    static constexpr FetchLimits kLimits{400, 400, 400, 64 * 1024};

    UpdateAnswer check(const QString& address, const std::string& current = "1.0.3") {
        std::optional<UpdateAnswer> answer;
        QEventLoop loop;
        // Declared last and so destroyed first: the context is gone before the variables that the
        // callback writes to.
        QObject context;
        checkForUpdate(current, {address.toStdString(), kLimits}, &context, [&](UpdateAnswer a) {
            answer = std::move(a);
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // a guard against a hung test only
        // A quit() before exec() has no effect, so the loop is entered only while the answer is
        // still outstanding.
        if (!answer) loop.exec();
        EXPECT_TRUE(answer.has_value()) << "no answer";
        // After a timeout the expectation above has already failed; this value only lets the test
        // run on.
        return answer.value_or(CouldNotCheck{});
    }

    FetchedPage fetch(const QString& address) {
        std::optional<FetchedPage> fetched;
        QEventLoop loop;
        QObject context;
        fetchPage(address, kLimits, &context, [&](FetchedPage page) {
            fetched = std::move(page);
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!fetched) loop.exec();
        return fetched.value_or(FetchedPage{std::nullopt, "no answer"});
    }
};

TEST_F(CheckForUpdateTest, AnswersFromTheReleasePagesJsonLd) {
    // The release page's host is 127.0.0.1 here, so that is the host downloads must be on.
    const std::string newer = "https://127.0.0.1/Tovrel-1.0.10.dmg";
    // The first script under /newer is cut-off JSON, so the search has to go on to the second. Its
    // 1.0.10 is newer than 1.0.3 only when the parts are compared as numbers. The cases that offer
    // 2.0 are newer as well, which leaves the address or the leading letter as the reason for
    // refusing them.
    LoopbackServer server({
        {"/newer", page("<html>" + std::string(R"(<script type="application/ld+json">{"soft)") +
                        "</script>" + releaseScript("1.0.10", newer) + "</html>")},
        {"/same", page(releaseScript("1.0.3", "https://127.0.0.1/Tovrel-1.0.3.dmg"))},
        {"/other-host", page(releaseScript("2.0", "https://downloads.example/Tovrel.dmg"))},
        {"/plain-http", page(releaseScript("2.0", "http://127.0.0.1/Tovrel.dmg"))},
        {"/dash", page(releaseScript("2.0", "-n https://127.0.0.1/Tovrel.dmg"))},
        {"/lettered", page(releaseScript("v2.0", "https://127.0.0.1/Tovrel.dmg"))},
    });
    const struct {
        const char* path;
        UpdateAnswer expected;
    } cases[] = {
        {"/newer", NewerOut{"1.0.10", newer}},
        {"/same", UpToDate{}},
        {"/other-host", CouldNotCheck{}},
        {"/plain-http", CouldNotCheck{}},
        {"/dash", CouldNotCheck{}},
        {"/lettered", CouldNotCheck{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(check(server.address(c.path)), c.expected);
    }
}

TEST_F(CheckForUpdateTest, AFetchThatFailsCannotCheck) {
    // A valid release far newer than the current one: where a body carries it, only the failed
    // fetch can explain the answer.
    const std::string html = releaseScript("9.0", "https://127.0.0.1/Tovrel.dmg");
    // The redirect is reported as HTTP 301 and not followed. In /latin1 the byte E9 has no
    // continuation bytes after it, and /surrogate begins with an encoded surrogate, which UTF-8
    // forbids. /huge pads a good page by 100 KiB, past the limit of 64 KiB.
    LoopbackServer server({
        {"/missing",
         {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", ""}},
        {"/moved", {"HTTP/1.1 301 Moved\r\nLocation: /newer\r\nContent-Length: 0\r\n\r\n", ""}},
        {"/trickle", {okHead(html.size()), html, 20}},  // about a second for the body
        {"/silent", {"", "", 0, true}},
        {"/latin1", page("<html>caf\xe9</html>" + html)},
        {"/surrogate", page("\xed\xa0\x80" + html)},
        {"/huge", page(html + std::string(100 * 1024, ' '))},
    });
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"/missing", "HTTP 404"},
        {"/moved", "HTTP 301"},
        {"/trickle", "timed out"},
        {"/silent", "timed out"},
        {"/latin1", "the page is not valid UTF-8"},
        {"/surrogate", "the page is not valid UTF-8"},
        {"/huge", "the page is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FetchedPage fetched = fetch(server.address(c.path));
        EXPECT_FALSE(fetched.text.has_value());
        EXPECT_EQ(fetched.error, c.error);
        EXPECT_EQ(check(server.address(c.path)), UpdateAnswer{CouldNotCheck{}});
    }
}

TEST_F(CheckForUpdateTest, AServerThatIsGoneCannotCheck) {
    QString closed;
    {
        // The server lives just long enough to be given a port; after this scope the address
        // points to a port it no longer listens on.
        LoopbackServer server({});
        closed = server.address("/");
    }
    EXPECT_EQ(check(closed), UpdateAnswer{CouldNotCheck{}});
    EXPECT_EQ(check(QStringLiteral("not an address")), UpdateAnswer{CouldNotCheck{}});
}

TEST_F(CheckForUpdateTest, NothingRunsOnceTheContextIsGone) {
    // The three bytes go out at about 50, 100 and 150 ms and the connection closes at 200.
    LoopbackServer server({{"/slow", {okHead(3), "abc", 50}}});
    bool called = false;
    {
        QObject context;
        checkForUpdate("1.0", {server.address("/slow").toStdString(), kLimits}, &context,
                       [&](UpdateAnswer) { called = true; });
    }
    QEventLoop loop;
    // 600 ms is longer than both the scripted answer and the 400 ms limits, so a callback that
    // survived its context would have run by now.
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tovrel
