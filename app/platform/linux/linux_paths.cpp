/*
 * Works out the application's data folder and the places where the mmdb file may lie. The inputs
 * are captured once at construction, so later changes to the environment have no effect, while the
 * paths are built again on each call.
 */
#include "app/platform/linux/linux_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace tovrel {
namespace {

constexpr const char* kMmdbName = "/ipinfo_lite.mmdb";

// Concatenates with `+=`: under `/`, a tail that begins with a slash counts as absolute and would
// replace the base.
std::filesystem::path joined(const std::filesystem::path& base, const char* tail) {
    std::filesystem::path path = base;
    path += tail;
    return path;
}

std::string homeFromUserDatabase() {
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

}  // namespace

LinuxPaths::LinuxPaths(std::optional<std::string> xdgDataHome, std::string home,
                       std::filesystem::path executableDir)
    : m_xdgDataHome(std::move(xdgDataHome)),
      m_home(std::move(home)),
      m_executableDir(std::move(executableDir)) {}

LinuxPaths LinuxPaths::fromEnvironment(std::filesystem::path executableDir) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    return LinuxPaths(xdg ? std::optional<std::string>(xdg) : std::nullopt,
                      home ? std::string(home) : homeFromUserDatabase(), std::move(executableDir));
}

std::filesystem::path LinuxPaths::supportDir() const {
    // The empty check has to come before front(). "/data" gives "/data/Tovrel", while "data" falls
    // through to the home folder.
    if (m_xdgDataHome && !m_xdgDataHome->empty() && m_xdgDataHome->front() == '/') {
        return *m_xdgDataHome + "/Tovrel";
    }
    return m_home + "/.local/share/Tovrel";
}

std::vector<std::filesystem::path> LinuxPaths::mmdbCandidates() const {
    return {
        joined(supportDir(), kMmdbName),
        joined(m_executableDir, "/../share/tovrel/ipinfo_lite.mmdb"),
        std::filesystem::path("/usr/local/share/tovrel") += kMmdbName,
        std::filesystem::path("/usr/share/tovrel") += kMmdbName,
    };
}

}  // namespace tovrel
