/*
 * Checks how the printed state of launchd's system domain is turned into a map from pid to job
 * label. One test reads recorded output, the other a small text built to hit the edges of the
 * services block.
 */
#include "app/platform/process_end/launchd_jobs.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tovrel {
namespace {

TEST(LaunchdJobs, ReadsTheRecordedSystemDomain) {
    const std::string sub = "tools/launchctl-print-system-services.txt";
    const std::filesystem::path file = testing::findTestData(sub);
    // The recording may be absent, in which case the test is skipped and not failed.
    if (file.empty()) GTEST_SKIP() << testing::missingTestDataReason(sub);
    const std::string text = testing::recordedToolOutput(file);
    // Rows with pid 0, the "[…]" marks and everything outside "services = {" are left out.
    EXPECT_EQ(launchdJobs(text),
              (std::map<int64_t, std::string>{{539, "com.apple.runningboardd"},
                                              {876, "com.apple.kernelmanager_helper"}}));
}

TEST(LaunchdJobs, KeepsToTheServicesBlock) {
    // Rows before and after the block look valid but must not count. Inside it, "-" is no pid, pid
    // 1 is left out, and the twenty-digit number does not fit in int64_t.
    const std::string text =
        "\tendpoints = {\n"
        "\t\t     77    M   D   com.example.before\n"
        "\t}\n"
        "  services = {  \r\n"
        "\t\t     120      - \torg.example.agent  \n"
        "\t\t       -      78\torg.example.idle\n"
        "\t\t       1      - \tcom.apple.launchd\n"
        "\t\t     121      0 \tlabel with spaces\n"
        "\t\t 99999999999999999999      0 \tcom.example.huge\n"
        "\t}\n"
        "\t\t     130      - \tcom.example.after\n";
    EXPECT_EQ(launchdJobs(text), (std::map<int64_t, std::string>{{120, "org.example.agent"},
                                                                 {121, "label with spaces"}}));
    // A block that is cut off before its closing brace still gives the rows read so far.
    EXPECT_TRUE(launchdJobs("services = {\n 5 - x\n").size() == 1);
    EXPECT_TRUE(launchdJobs("").empty());
}

}  // namespace
}  // namespace tovrel
