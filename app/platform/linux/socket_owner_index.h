#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tovrel {

struct SocketOwner {
    int64_t pid = 0;
    // The executable's file name, so that all processes of one program share a name.
    std::string processName;

    bool operator==(const SocketOwner&) const = default;
};

// Maps socket inodes to the processes that hold them, through <procRoot>/<pid>/fd. Inodes
// are cached: the process tree is scanned only when a sample holds an inode never seen
// before, at most once per sample, and that scan looks again for sockets still without an
// owner. Without privilege, other users' processes cannot be looked into; their sockets stay
// without an owner.
class SocketOwnerIndex {
  public:
    explicit SocketOwnerIndex(std::string procRoot = "/proc");

    // Brings the index up to date for one sample's inodes and forgets inodes not among them.
    void update(std::span<const uint64_t> inodes);
    // The owner of an inode of the last update, or nullptr when no process holds it.
    const SocketOwner* ownerOf(uint64_t inode) const;

    // How many times the process tree was scanned; scans are the expensive part.
    size_t scans() const { return m_scans; }

  private:
    void scan(const std::unordered_set<uint64_t>& wanted);

    std::string m_procRoot;
    std::unordered_map<uint64_t, SocketOwner> m_owners;
    std::unordered_set<uint64_t> m_unowned;
    size_t m_scans = 0;
};

}  // namespace tovrel
