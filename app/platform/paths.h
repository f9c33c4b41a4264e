#pragma once

#include <filesystem>
#include <vector>

namespace tovrel {

// Where the application keeps its files on this system. The folder name is always "Tovrel".
class Paths {
  public:
    virtual ~Paths() = default;

    // The support folder: settings, history and the user's copy of the IP database.
    virtual std::filesystem::path supportDir() const = 0;
    // Where the IPinfo Lite database is looked for, in order; the first existing file wins.
    virtual std::vector<std::filesystem::path> mmdbCandidates() const = 0;
};

}  // namespace tovrel
