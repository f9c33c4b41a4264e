#include "app/platform/macos/macos_url_opener.h"
#include "tests/support/core_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <optional>

namespace tovrel {
namespace {

class MacosUrlOpenerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }

    static std::optional<bool> openWith(const char* tool, const std::string& url) {
        MacosUrlOpener opener(QStringLiteral(TOVREL_SOURCE_DIR "/tests/fixtures/bin/") +
                              QString::fromLatin1(tool));
        std::optional<bool> result;
        QEventLoop loop;
        opener.open(url, [&](bool opened) {
            result = opened;
            loop.quit();
        });
        if (!result) loop.exec();  // the process signals end the wait; no timer needed
        return result;
    }
};

TEST_F(MacosUrlOpenerTest, ReportsWhetherTheToolSucceeded) {
    const struct {
        const char* tool;
        bool expected;
    } cases[] = {
        {"open-ok", true},
        {"open-fail", false},
        {"no-such-open-tool", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // An address with spaces and a shell metacharacter must still arrive as one argument.
        EXPECT_EQ(openWith(c.tool, "https://example.org/download?v=1 2;x"), c.expected);
    }
}

TEST_F(MacosUrlOpenerTest, RefusesAnAddressThatTheToolWouldReadAsAnOption) {
    // The stand-in would succeed with any single argument: only the refusal makes this false.
    EXPECT_EQ(openWith("open-ok", "-a Calculator"), false);
    EXPECT_EQ(openWith("open-ok", "--help"), false);
}

}  // namespace
}  // namespace tovrel
