#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/paths.h"

namespace tovrel {

// "$XDG_DATA_HOME/Tovrel", or "$HOME/.local/share/Tovrel" when XDG_DATA_HOME is unset, empty
// or relative (the XDG rule). The database is also looked for where a system install puts it.
class LinuxPaths : public Paths {
  public:
    LinuxPaths(std::optional<std::string> xdgDataHome, std::string home,
               std::filesystem::path executableDir);
    // XDG_DATA_HOME, and HOME or, when that is unset, the home folder of the user database.
    static LinuxPaths fromEnvironment(std::filesystem::path executableDir);

    std::filesystem::path supportDir() const override;
    // supportDir, then "<executableDir>/../share/tovrel", "/usr/local/share/tovrel" and
    // "/usr/share/tovrel", each with "/ipinfo_lite.mmdb".
    std::vector<std::filesystem::path> mmdbCandidates() const override;

  private:
    std::optional<std::string> m_xdgDataHome;
    std::string m_home;
    std::filesystem::path m_executableDir;
};

}  // namespace tovrel
