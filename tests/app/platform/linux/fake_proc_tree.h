#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tovrel {

// A stand-in for /proc in a temporary folder: process folders with fd links to sockets and
// the exe link, cmdline and comm files that name a process. Removed with the object.
class FakeProcTree {
  public:
    FakeProcTree();
    ~FakeProcTree();
    FakeProcTree(const FakeProcTree&) = delete;
    FakeProcTree& operator=(const FakeProcTree&) = delete;

    const std::filesystem::path& root() const { return m_root; }

    // Adds a process; absent parts stay absent, as for another user's process.
    void addProcess(int64_t pid, std::optional<std::string> exe,
                    std::optional<std::string> cmdline = std::nullopt,
                    std::optional<std::string> comm = std::nullopt);
    void addSocket(int64_t pid, int fd, uint64_t inode);
    void addLink(int64_t pid, int fd, const std::string& target);
    void removeProcess(int64_t pid);

  private:
    std::filesystem::path m_root;
};

}  // namespace tovrel
