/*
 * Finds the local ports of a process by joining two views of /proc: the links of its open
 * descriptors give socket inodes, and the tables under its own net directory map inodes to ports.
 * What cannot be read or parsed is skipped, so a process that has gone yields fewer ports or none,
 * not an error.
 */
#include "app/filterd/proc_sockets.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace tovrel {
namespace {

constexpr std::size_t kMaxTable = 16 * 1024 * 1024;

// The parts are views into `line`, so its text must outlive them.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        const auto end = line.find_first_of(" \t", start);
        // In the last field `end` is npos; the count is then far too large and substr trims it to
        // the rest of the line.
        parts.push_back(line.substr(start, end - start));
        if (end == std::string_view::npos) break;
        at = end;
    }
    return parts;
}

std::string readBounded(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[65536];
    while (in && text.size() < kMaxTable) {
        in.read(buffer, sizeof buffer);
        // The last read usually falls short and sets the fail state, yet its bytes count, so
        // gcount decides how many to keep.
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

}  // namespace

std::map<uint64_t, uint16_t> localPortsByInode(std::string_view table) {
    std::map<uint64_t, uint16_t> ports;
    bool header = true;
    while (!table.empty()) {
        const auto end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view{} : table.substr(end + 1);
        if (header) {
            header = false;
            continue;
        }
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...
        const std::vector<std::string_view> parts = fields(line);
        // The inode is the tenth column, index 9; shorter rows, blank ones included, have none.
        if (parts.size() < 10) continue;
        const std::string_view local = parts[1];
        // The port is the hex number after the last colon: `0100007F:1F90` gives 1F90, port 8080.
        const auto colon = local.rfind(':');
        if (colon == std::string_view::npos) continue;
        unsigned port = 0;
        const std::string_view hex = local.substr(colon + 1);
        if (std::from_chars(hex.data(), hex.data() + hex.size(), port, 16).ec != std::errc{} ||
            port > 0xFFFF || port == 0) {
            continue;
        }
        uint64_t inode = 0;
        const std::string_view digits = parts[9];
        if (std::from_chars(digits.data(), digits.data() + digits.size(), inode).ec !=
                std::errc{} ||
            inode == 0) {
            // Inode 0 stands for a socket without an open descriptor, such as one in TIME-WAIT,
            // and could match no process.
            continue;
        }
        ports[inode] = static_cast<uint16_t>(port);
    }
    return ports;
}

std::set<LocalPort> localPortsOf(int64_t pid, const std::string& procRoot) {
    const std::string dir = procRoot + "/" + std::to_string(pid);
    std::set<uint64_t> inodes;
    std::error_code error;
    // The error-code overloads keep a process that exits during the scan from causing a throw; the
    // loop ends with the inodes found so far.
    for (std::filesystem::directory_iterator entry(dir + "/fd", error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code linkError;
        const std::string target = std::filesystem::read_symlink(entry->path(), linkError).string();
        if (linkError || !target.starts_with("socket:[") || !target.ends_with("]")) continue;
        uint64_t inode = 0;
        // For `socket:[4711]`, 13 characters long, this skips 8 and keeps 13 − 9 = 4, the digits
        // 4711.
        const std::string_view digits(target.data() + 8, target.size() - 9);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), inode).ec ==
            std::errc{}) {
            inodes.insert(inode);
        }
    }
    std::set<LocalPort> ports;
    if (inodes.empty()) return ports;
    // The IPv6 tables share the plain protocol names, so a port open in both families is listed
    // once.
    const std::pair<const char*, const char*> tables[] = {
        {"tcp", "tcp"}, {"tcp6", "tcp"}, {"udp", "udp"}, {"udp6", "udp"}};
    for (const auto& [file, protocol] : tables) {
        for (const auto& [inode, port] : localPortsByInode(readBounded(dir + "/net/" + file))) {
            if (inodes.contains(inode)) ports.emplace(protocol, port);
        }
    }
    return ports;
}

}  // namespace tovrel
