/*
 * Runs the command line tools as separate processes and checks their exit codes and what they
 * write to each output stream. A shared helper starts a shell command and collects both streams,
 * and a table pairs each tool with argument lists it has to reject. Help must succeed on standard
 * output, misuse must exit with 2 and explain itself on standard error, and a failure with valid
 * arguments exits with 1.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tovrel {
namespace {

// The status stays -1 when the command could not be started or did not exit normally, so it
// matches none of the expected codes.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string errors;
};

// popen captures one stream only, so standard error goes to a file in the scratch folder,
// overwritten by each run. Input comes from /dev/null, so a tool that reads it sees the end at
// once instead of waiting. The command passes through a shell, which splits it into arguments.
ToolRun run(const std::string& command, const std::filesystem::path& scratch) {
    const std::string errors = (scratch / "stderr").string();
    ToolRun result;
    FILE* out = ::popen((command + " 2>" + errors + " </dev/null").c_str(), "r");
    if (!out) return result;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) result.out.append(buffer, n);
    // pclose waits for the command to end, so the error file is complete before it is read below.
    const int status = ::pclose(out);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errors);
    result.errors.assign(std::istreambuf_iterator<char>(err), {});
    return result;
}

struct Tool {
    std::string name;
    std::string path;
    std::vector<std::string> misuses;  // argument lists that are usage errors
};

// Every tool, asked for help and misused as a new user would.
TEST(ToolCommandLines, HelpGoesToStandardOutputAndMisuseExitsWith2) {
    // The paths come from macros set by the build. The name must match the one the tool prints
    // after "usage: ", since both checks below look for it.
    const std::vector<Tool> tools = {
        {"tovrel-lookup", TOVREL_LOOKUP, {"", "--db", "--db x.mmdb", "--bogus 1.1.1.1"}},
        {"tovrel-replay", TOVREL_REPLAY, {"", "--speed abc x.txt", "--speed 0 x.txt", "--home"}},
        {"tovrel-measure",
         TOVREL_MEASURE,
         {"--idle-seconds abc", "--idle-seconds 0", "--idle-seconds -5", "--idle-seconds 2x",
          "--idle-seconds", "--bogus"}},
        {"tovrel-shot", TOVREL_SHOT, {"", "out.png --size 10x10", "out.png --pick-days x"}},
        {"tovrel-map-shot", TOVREL_MAP_SHOT, {"", "out.png --ratio 9"}},
        {"tovrel-draw-mascot", TOVREL_DRAW_MASCOT, {"--bogus", "a b"}},
        {"build_open_db", TOVREL_BUILD_OPEN_DB, {"", "--output", "--bogus x"}},
        {"tovrel-route", TOVREL_ROUTE, {"--netstat", "--bogus"}},
        {"tovrel-filter", TOVREL_FILTER, {"", "block", "bogus", "--socket"}},
        {"tovrel-filterd", TOVREL_FILTERD, {"", "--user abc", "--bogus"}},
    };
    const testing::TempFolder scratch;
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        for (const char* help : {"--help", "-h"}) {
            const ToolRun r = run(tool.path + " " + help, scratch.path());
            EXPECT_EQ(r.status, 0) << r.errors;
            EXPECT_TRUE(r.out.starts_with("usage: " + tool.name)) << r.out;
            EXPECT_EQ(r.errors, "");
        }
        for (const std::string& misuse : tool.misuses) {
            SCOPED_TRACE(misuse);
            const ToolRun r = run(tool.path + " " + misuse, scratch.path());
            EXPECT_EQ(r.status, 2) << r.errors;
            // Searched anywhere in the text, as a message about the mistake may come before the
            // usage line. Help has to begin with it.
            EXPECT_NE(r.errors.find("usage: " + tool.name), std::string::npos) << r.errors;
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST(ToolCommandLines, MeasureSaysWhenThereIsNoAppToMeasure) {
    const testing::TempFolder scratch;
    // The arguments are well formed and only the executable is absent, so the expected code is 1
    // rather than the 2 of a usage error.
    const ToolRun r =
        run(std::string(TOVREL_MEASURE) + " --app /nonexistent/tovrel --idle-seconds 1",
            scratch.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("no Tovrel executable at /nonexistent/tovrel"), std::string::npos)
        << r.errors;
    EXPECT_EQ(r.errors.find("painted"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace tovrel
