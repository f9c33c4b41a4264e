#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "app/platform/paths.h"

namespace tovrel {

// The application's files inside the platform's support folder. `paths` must outlive this.
class SupportFiles {
  public:
    explicit SupportFiles(const Paths& paths) : m_paths(paths) {}

    std::filesystem::path supportDir() const { return m_paths.supportDir(); }
    // supportDir + "/settings.json".
    std::filesystem::path settingsFile() const;
    // supportDir + "/history.sqlite"; its "-wal" and "-shm" files lie beside it.
    std::filesystem::path historyFile() const;
    std::vector<std::filesystem::path> mmdbCandidates() const { return m_paths.mmdbCandidates(); }
    // The first candidate that exists as a regular file.
    std::optional<std::filesystem::path> existingMmdb() const;

  private:
    const Paths& m_paths;
};

}  // namespace tovrel
