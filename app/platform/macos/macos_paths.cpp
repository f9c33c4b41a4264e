/*
 * Builds the support folder path and the ordered list of places where the database may lie, from a
 * home, an executable and a working directory fixed at construction. Nothing here checks that a
 * path exists.
 */
#include "app/platform/macos/macos_paths.h"

#include <cstdlib>
#include <system_error>
#include <utility>

namespace tovrel {
namespace {

std::filesystem::path joined(const std::filesystem::path& base, const char* tail) {
    std::filesystem::path path = base;
    // Appends without a separator; operator/ would discard base, because each tail starts with a
    // slash.
    path += tail;
    return path;
}

}  // namespace

MacosPaths::MacosPaths(std::string home, std::filesystem::path executableDir,
                       std::filesystem::path currentDir)
    : m_home(std::move(home)),
      m_executableDir(std::move(executableDir)),
      m_currentDir(std::move(currentDir)) {}

MacosPaths MacosPaths::fromEnvironment(std::filesystem::path executableDir) {
    const char* home = std::getenv("HOME");
    std::error_code ec;
    // With the error_code overload, an unavailable working directory gives an empty path instead
    // of an exception.
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return MacosPaths(home ? home : "", std::move(executableDir), std::move(cwd));
}

std::filesystem::path MacosPaths::supportDir() const {
    return m_home + "/Library/Application Support/Tovrel";
}

std::vector<std::filesystem::path> MacosPaths::mmdbCandidates() const {
    return {
        joined(supportDir(), "/ipinfo_lite.mmdb"),
        joined(m_executableDir, "/../Resources/ipinfo_lite.mmdb"),
        joined(m_currentDir, "/macos/Resources/ipinfo_lite.mmdb"),
        joined(m_currentDir, "/app/macos/Resources/ipinfo_lite.mmdb"),
    };
}

}  // namespace tovrel
