#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tovrel {

struct SocketOwner {
    int64_t pid = 0;
    // The executable's file name, so that all processes of one program share a name.
    std::string processName;

    bool operator==(const SocketOwner&) const = default;
};

// The name a process's traffic is shown under, from its /proc folder (an open directory): the
// executable's file name; argv[0] when the executable cannot be read (another user's), then the
// kernel's short name. The network filter names blocked processes through the same function.
std::string processNameAt(int pidDir);

// Maps socket inodes to the processes that hold them, through <procRoot>/<pid>/fd. Reading
// every descriptor of every process is the expensive part, so:
// - owners are cached, and the tree is scanned only for inodes it has not been asked about,
//   at most once a second (an inode skipped is looked for at the next scan; its counters
//   are then counted whole, so nothing is lost);
// - a socket no process could be found for (another user's, without privilege; one closed
//   before the scan) is not looked for again for a while, so that it neither brings a scan
//   every second nor keeps each scan from stopping once the new sockets have their owners;
//   a scan still takes its owner when it comes across it;
// - a scan reads the processes that appeared since the last scan first, and the others only
//   when those did not hold every new socket.
class SocketOwnerIndex {
  public:
    static constexpr int64_t kScanIntervalMs = 1'000;
    static constexpr int64_t kOwnerlessRetryMs = 30'000;

    explicit SocketOwnerIndex(std::string procRoot = "/proc");

    // Brings the index up to date for one sample's inodes and forgets inodes not among them.
    // `nowMs` is a monotonic clock.
    void update(std::span<const uint64_t> inodes, int64_t nowMs);
    // The owner of an inode of the last update, or nullptr when none is known.
    const SocketOwner* ownerOf(uint64_t inode) const;

    // How many times the process tree was scanned, and how many process folders those scans
    // read the descriptors of.
    size_t scans() const { return m_scans; }
    size_t processesRead() const { return m_processesRead; }

  private:
    // Reads the descriptors of the processes in `pids`; returns how many wanted inodes are still
    // missing.
    size_t readProcesses(int procFd, const std::vector<uint64_t>& pids,
                         const std::unordered_set<uint64_t>& wanted, size_t missing);
    void scan(const std::unordered_set<uint64_t>& wanted, int64_t nowMs);

    std::string m_procRoot;
    std::unordered_map<uint64_t, SocketOwner> m_owners;
    std::unordered_map<uint64_t, int64_t> m_ownerlessSince;
    std::unordered_set<uint64_t> m_pidsAtLastScan;
    std::optional<int64_t> m_lastScanMs;
    size_t m_scans = 0;
    size_t m_processesRead = 0;
};

}  // namespace tovrel
