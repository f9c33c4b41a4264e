/*
 * Finds which process holds each sampled socket by reading descriptor links under the proc root
 * and matching the inode numbers in them. update() prunes both caches to the current sample, picks
 * the inodes worth looking for and calls scan(), which lists the pids and hands them to
 * readProcesses() in up to two passes. Owners found there go into m_owners, where ownerOf() looks
 * them up without touching the file system. The caches and the scan time carry over between
 * updates, so the results depend on nowMs never going backwards.
 */
#include "app/platform/linux/socket_owner_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

namespace tovrel {
namespace {

// Closes a directory stream (and the descriptor it owns) on every path out.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

Dir openDirAt(int parent, const char* path) {
    const int fd = ::openat(parent, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    // On success the stream takes over fd, and closedir releases both; on failure fd still belongs
    // to this function and has to be closed here.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
    }
    return Dir(dir);
}

std::optional<uint64_t> parseDecimal(std::string_view text) {
    uint64_t value = 0;
    // from_chars takes no sign or leading space and reports overflow as an error. Comparing end
    // with the end of the text rejects "12ab", so non-numeric /proc entries such as "self" drop
    // out too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// "socket:[12345]" is how the kernel names a socket's descriptor link.
std::optional<uint64_t> socketInode(std::string_view link) {
    constexpr std::string_view kPrefix = "socket:[";
    if (!link.starts_with(kPrefix) || !link.ends_with(']')) {
        return std::nullopt;
    }
    // For "socket:[12345]", 14 characters with a prefix of 8, this takes 14 - 8 - 1 = 5 characters
    // from offset 8: "12345".
    return parseDecimal(link.substr(kPrefix.size(), link.size() - kPrefix.size() - 1));
}

std::optional<std::string> readLinkAt(int dirFd, const char* path) {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlinkat(dirFd, path, buffer.data(), buffer.size());
    // A link that fills the buffer may have been cut short.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
        return std::nullopt;
    }
    return std::string(buffer.data(), static_cast<size_t>(length));
}

// Up to the first NUL or newline of a small /proc file.
std::optional<std::string> readFirstLineAt(int dirFd, const char* path) {
    const int fd = ::openat(dirFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::array<char, 4096> buffer{};
    const ssize_t length = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    if (length <= 0) {
        return std::nullopt;
    }
    std::string_view text(buffer.data(), static_cast<size_t>(length));
    // The set needs its explicit length 2: built from the bare literal it would end at the leading
    // NUL and be empty. Without a match the whole text is kept.
    text = text.substr(0, text.find_first_of(std::string_view("\0\n", 2)));
    return std::string(text);
}

std::string baseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// The executable's file name; a process whose executable cannot be read (another user's)
// falls back to argv[0], then to the kernel's short name.
std::string processNameAt(int pidDir) {
    if (auto exe = readLinkAt(pidDir, "exe")) {
        // The kernel appends this to the link once the executable has been unlinked, for example
        // when an upgrade replaces a running program; the name stays the same without it.
        constexpr std::string_view kDeleted = " (deleted)";
        std::string_view path = *exe;
        if (path.ends_with(kDeleted)) {
            path.remove_suffix(kDeleted.size());
        }
        if (auto name = baseName(path); !name.empty()) {
            return name;
        }
    }
    if (auto argv0 = readFirstLineAt(pidDir, "cmdline")) {
        if (auto name = baseName(*argv0); !name.empty()) {
            return name;
        }
    }
    return readFirstLineAt(pidDir, "comm").value_or("");
}

SocketOwnerIndex::SocketOwnerIndex(std::string procRoot) : m_procRoot(std::move(procRoot)) {}

void SocketOwnerIndex::update(std::span<const uint64_t> inodes, int64_t nowMs) {
    std::unordered_set<uint64_t> current(inodes.begin(), inodes.end());
    // Inode 0 stands for sockets no process holds, so looking for it could only waste a scan.
    current.erase(0);
    std::erase_if(m_owners, [&](const auto& entry) { return !current.contains(entry.first); });
    std::erase_if(m_ownerlessSince,
                  [&](const auto& entry) { return !current.contains(entry.first); });
    std::unordered_set<uint64_t> wanted;
    for (uint64_t inode : current) {
        if (m_owners.contains(inode)) continue;
        const auto ownerless = m_ownerlessSince.find(inode);
        // With the 30,000 ms retry, an inode marked ownerless at 10,000 is wanted again from
        // 40,000 on.
        if (ownerless == m_ownerlessSince.end() || nowMs - ownerless->second >= kOwnerlessRetryMs) {
            wanted.insert(inode);
        }
    }
    if (wanted.empty()) return;
    // Returning before the loop below leaves new inodes unmarked, so they are still wanted at the
    // next update instead of waiting out the ownerless retry.
    if (m_lastScanMs && nowMs - *m_lastScanMs < kScanIntervalMs) return;
    scan(wanted, nowMs);
    for (uint64_t inode : wanted) {
        if (!m_owners.contains(inode)) m_ownerlessSince[inode] = nowMs;
    }
}

const SocketOwner* SocketOwnerIndex::ownerOf(uint64_t inode) const {
    // The pointer refers into m_owners, so it must not be kept across an update, which may erase
    // the entry.
    const auto found = m_owners.find(inode);
    return found == m_owners.end() ? nullptr : &found->second;
}

void SocketOwnerIndex::scan(const std::unordered_set<uint64_t>& wanted, int64_t nowMs) {
    ++m_scans;
    // Set before the directory is opened, so that a failing open is also held to the scan
    // interval.
    m_lastScanMs = nowMs;
    const Dir root = openDirAt(AT_FDCWD, m_procRoot.c_str());
    if (!root) return;
    std::vector<uint64_t> appeared;
    std::vector<uint64_t> known;
    std::unordered_set<uint64_t> present;
    while (const dirent* entry = ::readdir(root.get())) {
        const auto pid = parseDecimal(entry->d_name);
        if (!pid || *pid == 0) continue;
        present.insert(*pid);
        (m_pidsAtLastScan.contains(*pid) ? known : appeared).push_back(*pid);
    }
    // A pid seen before may be a new process under a reused number; the second pass reads it
    // when the first did not find everything.
    size_t missing = readProcesses(::dirfd(root.get()), appeared, wanted, wanted.size());
    if (missing > 0) missing = readProcesses(::dirfd(root.get()), known, wanted, missing);
    // Replaced as a whole, so exited pids are forgotten and count as appeared if their number
    // returns.
    m_pidsAtLastScan = std::move(present);
}

size_t SocketOwnerIndex::readProcesses(int procFd, const std::vector<uint64_t>& pids,
                                       const std::unordered_set<uint64_t>& wanted, size_t missing) {
    for (const uint64_t pid : pids) {
        if (missing == 0) break;
        const std::string name = std::to_string(pid);
        const int pidDir = ::openat(procFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (pidDir < 0) continue;
        ++m_processesRead;
        const Dir fds = openDirAt(pidDir, "fd");
        std::optional<std::string> processName;
        while (fds && missing > 0) {
            const dirent* fd = ::readdir(fds.get());
            if (fd == nullptr) break;
            const auto link = readLinkAt(::dirfd(fds.get()), fd->d_name);
            const auto inode = link ? socketInode(*link) : std::nullopt;
            // A socket shared by several processes stays with the first one found; this check also
            // keeps it from lowering missing twice. Entries whose link cannot be read, "." and
            // ".." among them, are passed over here.
            if (!inode || m_owners.contains(*inode)) continue;
            const bool isWanted = wanted.contains(*inode);
            // An ownerless socket met on the way takes its owner without being waited for.
            if (!isWanted && !m_ownerlessSince.contains(*inode)) continue;
            // Read at most once per process, and only when it holds a socket of interest, since
            // the name can take three file reads.
            if (!processName) processName = processNameAt(pidDir);
            if (processName->empty()) break;  // the process is gone
            m_owners.emplace(*inode, SocketOwner{static_cast<int64_t>(pid), *processName});
            m_ownerlessSince.erase(*inode);
            // Only wanted inodes were counted in missing; lowering it for others would stop the
            // scan too early.
            if (isWanted) --missing;
        }
        ::close(pidDir);
    }
    return missing;
}

}  // namespace tovrel
