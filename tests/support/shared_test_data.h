#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace tovrel::testing {

// A file of the outside test data in ../shared/testdata, from the project root; none when the
// data is not on this machine (callers skip with a reason).
inline std::optional<std::filesystem::path> sharedTestData(const std::string& relative) {
    const std::filesystem::path path =
        std::filesystem::path(TOVREL_SOURCE_DIR) / ".." / "shared" / "testdata" / relative;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path;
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
