#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tovrel::testing {

// Outside test data (recorded tool outputs, the MMDB format's test files) is kept out of the
// repository: $TOVREL_TESTDATA names its folder, else it is ../shared/testdata beside the project.
inline std::filesystem::path testDataRoot() {
    const char* named = std::getenv("TOVREL_TESTDATA");
    if (named != nullptr && *named != '\0') return named;
    return std::filesystem::path(TOVREL_SOURCE_DIR).parent_path() / "shared" / "testdata";
}

// The file or folder `sub` of the test data, or empty when it is not there.
inline std::filesystem::path findTestData(const std::string& sub) {
    std::filesystem::path found = testDataRoot() / sub;
    std::error_code ec;
    return std::filesystem::exists(found, ec) ? found : std::filesystem::path();
}

inline std::string missingTestDataReason(const std::string& sub) {
    return "needs the outside test data " + (testDataRoot() / sub).string() +
           ", which is not there (set TOVREL_TESTDATA to its folder)";
}

// A recorded tool output without its leading "# source:" and "# note:" lines.
inline std::string recordedToolOutput(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header && (line.starts_with("# source:") || line.starts_with("# note:"))) continue;
        header = false;
        out << line << '\n';
    }
    return out.str();
}

}  // namespace tovrel::testing

// In a test body: `var` is the file or folder `sub` of the outside test data, or the test is
// skipped with the reason.
#define TOVREL_REQUIRE_TEST_DATA(var, sub)                                  \
    const std::filesystem::path var = ::tovrel::testing::findTestData(sub); \
    if (var.empty()) GTEST_SKIP() << ::tovrel::testing::missingTestDataReason(sub)
