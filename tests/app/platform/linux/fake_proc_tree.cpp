/*
 * Writes a small imitation of /proc to a temporary folder, for code that finds the owner of a
 * socket by reading fd links. Call addProcess() before addSocket() or addLink(), since it creates
 * the fd folder they write to.
 */
#include "tests/app/platform/linux/fake_proc_tree.h"

#include <unistd.h>

#include <fstream>

namespace tovrel {

namespace fs = std::filesystem;

FakeProcTree::FakeProcTree() {
    // mkdtemp replaces the X characters in place, hence the writable string, and gives each object
    // its own folder.
    std::string pattern = (fs::temp_directory_path() / "tovrel-proc-XXXXXX").string();
    m_root = ::mkdtemp(pattern.data());
    // Entries that are not processes, as /proc has them.
    fs::create_directories(m_root / "sys");
    std::ofstream(m_root / "uptime") << "1.0 1.0\n";
}

FakeProcTree::~FakeProcTree() {
    // With an error code, a failed cleanup does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

void FakeProcTree::addProcess(int64_t pid, std::optional<std::string> exe,
                              std::optional<std::string> cmdline, std::optional<std::string> comm) {
    const fs::path dir = m_root / std::to_string(pid);
    fs::create_directories(dir / "fd");
    if (exe) {
        fs::create_symlink(*exe, dir / "exe");
    }
    if (cmdline) {
        // The string may contain the NUL bytes that separate arguments in a real cmdline; all of
        // them are written.
        std::ofstream(dir / "cmdline", std::ios::binary) << *cmdline;
    }
    if (comm) {
        std::ofstream(dir / "comm") << *comm << "\n";
    }
}

void FakeProcTree::addSocket(int64_t pid, int fd, uint64_t inode) {
    // Inode 123 gives the target "socket:[123]", as Linux shows it. The link may dangle, since
    // only its text matters.
    addLink(pid, fd, "socket:[" + std::to_string(inode) + "]");
}

void FakeProcTree::addLink(int64_t pid, int fd, const std::string& target) {
    fs::create_symlink(target, m_root / std::to_string(pid) / "fd" / std::to_string(fd));
}

void FakeProcTree::removeProcess(int64_t pid) { fs::remove_all(m_root / std::to_string(pid)); }

}  // namespace tovrel
