/*
 * Checks the three text steps behind an update check: cutting a version out of a longer string,
 * comparing two versions, and finding a usable release in a page's HTML. They are plain functions
 * of their arguments, so the tests are tables of inputs and results and need no server or event
 * loop. Many rows give malformed input, where the required outcome is a definite false, an empty
 * result or the next candidate, never a guess.
 */
#include <gtest/gtest.h>

#include "app/update/release_number.h"
#include "app/update/release_of.h"

namespace tovrel {
namespace {

// Leading spaces are skipped and a trailing dot is not kept. Text that does not begin with a digit
// comes back unchanged, so "v1.0" stays "v1.0".
TEST(ReleaseNumber, IsTheLeadingDottedNumber) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1.0.3 (9)", "1.0.3"}, {"  2.10 beta", "2.10"}, {"7", "7"},
        {"1.2.", "1.2"},        {"v1.0", "v1.0"},        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(releaseNumber(c.text), c.expected);
    }
}

// 1.0 equals 1.0.0 because the missing part counts as 0, and 1.0.01 equals 1.0.1. The 23-digit
// parts do not fit in 64 bits and still have to compare correctly. If either side is not a plain
// dotted number the answer is false, so "1.0 (9)" has to be cut to "1.0" before it is passed in.
TEST(IsNewer, ComparesPositionByPositionWithMissingPositionsAsZero) {
    const struct {
        const char* release;
        const char* current;
        bool newer;
    } cases[] = {
        {"1.0.10", "1.0.3", true},
        {"1.0", "1.0.0", false},
        {"1.0.0", "1.0", false},
        {"1.1", "1.0.9", true},
        {"1.0.9", "1.1", false},
        {"2", "1.99.99", true},
        {" 1.0.4 ", "1.0.3", true},
        {"1.0.01", "1.0.1", false},
        {"99999999999999999999999.1", "99999999999999999999999.0", true},
        {"v1.1", "1.0", false},
        {"1.1", "1.0 (9)", false},
        {"1..1", "1.0", false},
        {"1.1.", "1.0", false},
        {"", "1.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.release) + " against " + c.current);
        EXPECT_EQ(isNewer(c.release, c.current), c.newer);
    }
}

// The page's own address supplies the host that a download has to match exactly; a subdomain does
// not count.
constexpr const char* kPage = "https://tovrel.app/";

std::string script(const std::string& body) {
    return R"(<script type="application/ld+json">)" + body + "</script>";
}

// Inserts both values unescaped, which the rows use to place odd addresses and versions straight
// into the JSON.
std::string release(const std::string& version, const std::string& url) {
    return script(R"({"@type":"SoftwareApplication","softwareVersion":")" + version +
                  R"(","downloadUrl":")" + url + R"("})");
}

TEST(ReleaseOf, TakesTheFirstScriptThatPassesEveryCheck) {
    // Placed after most of the bad scripts. Those offer other versions, so getting 1.2.0 back
    // shows that the bad one was skipped and did not end the search.
    const std::string good = release("1.2.0", "https://tovrel.app/download/Tovrel-1.2.0.dmg");
    // The address comes first and the version second, the reverse of release()'s parameters.
    const PublishedRelease expected{"https://tovrel.app/download/Tovrel-1.2.0.dmg", "1.2.0"};
    // In the user info row the real host is evil.example, since what stands before the @ is not
    // part of the host. In the row across lines the host comes back in lower case, while the
    // version keeps its surrounding spaces. The nested row holds 100000 open brackets, which have
    // to end in no release rather than a crash.
    const struct {
        const char* name;
        std::string html;
        std::optional<PublishedRelease> expected;
    } cases[] = {
        {"one script", "<html><head>" + good + "</head></html>", expected},
        {"the first malformed", script("{\"softwareVersion\": \"9.9\",") + "\n" + good, expected},
        {"a letter before the version", release("v2.0", "https://tovrel.app/a.dmg") + good,
         expected},
        {"another host", release("2.0", "https://tovrel.example/a.dmg") + good, expected},
        {"a subdomain", release("2.0", "https://cdn.tovrel.app/a.dmg") + good, expected},
        {"plain http", release("2.0", "http://tovrel.app/a.dmg") + good, expected},
        {"user info before the host", release("2.0", "https://tovrel.app@evil.example/a") + good,
         expected},
        {"an address beginning with a dash", release("2.0", "-a/https://tovrel.app/") + good,
         expected},
        {"members that are not text",
         script(R"({"softwareVersion":2,"downloadUrl":"https://tovrel.app/a"})") + good, expected},
        {"an array, not an object", script(R"([{"softwareVersion":"2.0"}])") + good, expected},
        {"script across lines",
         script("\n{\"softwareVersion\":\" 3.1 \",\n\"downloadUrl\":"
                "\"https://TOVREL.app/x?v=3\"}\n"),
         PublishedRelease{"https://tovrel.app/x?v=3", " 3.1 "}},
        {"a space in the address", release("2.0", "https://tovrel.app/a b.dmg"), std::nullopt},
        {"script tag in other case",
         R"(<SCRIPT type="application/ld+json">)" + std::string(R"({"softwareVersion":"2.0",)") +
             R"("downloadUrl":"https://tovrel.app/a"}</script>)",
         std::nullopt},
        {"no closing tag", R"(<script type="application/ld+json">{"softwareVersion":"2.0")",
         std::nullopt},
        {"nothing passes", release("2.0", "ftp://tovrel.app/a"), std::nullopt},
        {"deeply nested JSON", script(std::string(100000, '[') + std::string(100000, ']')),
         std::nullopt},
        {"no scripts", "<html></html>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(releaseOf(c.html, kPage), c.expected);
    }
}

}  // namespace
}  // namespace tovrel
