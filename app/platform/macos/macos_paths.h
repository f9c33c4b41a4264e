#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/paths.h"

namespace tovrel {

// "$HOME/Library/Application Support/Tovrel", and the database beside it or in the app bundle's
// Resources. Paths are joined as text, so an unset HOME gives "/Library/...".
class MacosPaths : public Paths {
  public:
    MacosPaths(std::string home, std::filesystem::path executableDir,
               std::filesystem::path currentDir);
    // HOME (empty when unset) and the working directory of this process.
    static MacosPaths fromEnvironment(std::filesystem::path executableDir);

    std::filesystem::path supportDir() const override;
    std::vector<std::filesystem::path> mmdbCandidates() const override;

  private:
    std::string m_home;
    std::filesystem::path m_executableDir;
    std::filesystem::path m_currentDir;
};

}  // namespace tovrel
