/*
 * Reads facts about processes from the files and links under m_procRoot. The free parsers take the
 * text of stat, status and cgroup, and the ProcProcessTable methods feed them what readSmallFile
 * returns. Nothing is cached, so each call looks afresh and a process may vanish between two
 * reads. What cannot be read or parsed comes back as nullopt, -1 or a missing entry. linuxEndRules
 * stands apart and builds the rules that recognise system services and folders.
 */
#include "app/platform/linux/proc_process_table.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace tovrel {
namespace {

constexpr std::size_t kMaxProcFile = 64 * 1024;
constexpr std::string_view kDeleted = " (deleted)";

// Reads into a fixed buffer because files under /proc report a size of zero. gcount() then trims
// the text to what arrived, and anything past kMaxProcFile is cut off.
std::optional<std::string> readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxProcFile, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The whole text must be the number: "12a", an empty text and a value too large for the type all
// give nullopt.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Keeps empty parts, so "/a/b" gives "", "a" and "b", and the result has at least one part. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> splitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

std::optional<uint64_t> startTicksFromStat(std::string_view stat) {
    // The last parenthesis is the one that closes the name, as a name may itself contain ")" or
    // spaces: in "7 (a) b) S 1" the fields resume at "S".
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    // After the name: field 3 (state) onwards, so the start time is the 20th field here.
    std::string_view rest = stat.substr(close + 1);
    // The pid and the name are fields 1 and 2 and already behind us, so the first value found, the
    // state, counts as 3.
    int field = 2;
    while (!rest.empty()) {
        // find_first_not_of returns npos when only spaces are left; min turns that into the
        // remaining size, as removing more than the view holds is undefined.
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        const std::string_view value = rest.substr(0, rest.find_first_of(" \n"));
        if (value.empty()) break;
        if (++field == 22) return parseNumber<uint64_t>(value);
        rest.remove_prefix(value.size());
    }
    return std::nullopt;
}

std::optional<int64_t> realUidFromStatus(std::string_view status) {
    for (std::string_view line : splitOn(status, '\n')) {
        if (!line.starts_with("Uid:")) continue;
        line.remove_prefix(4);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        // The line lists the real, effective, saved and file system ids in that order, so "Uid:
        // 1000 0 0 0" gives 1000.
        return parseNumber<int64_t>(line.substr(0, line.find_first_of(" \t")));
    }
    return std::nullopt;
}

std::optional<std::string> systemUnitFromCgroup(std::string_view cgroup) {
    for (std::string_view line : splitOn(cgroup, '\n')) {
        // "0::/system.slice/ssh.service" (v2) or "1:name=systemd:/system.slice/ssh.service".
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const auto second = line.find(':', colon + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(colon + 1, second - colon - 1);
        // Version 2 leaves this part empty and systemd's own version 1 hierarchy is named. Others,
        // such as "4:memory:/...", do not have to follow systemd's units and are skipped.
        if (!controllers.empty() && controllers != "name=systemd") continue;
        const std::vector<std::string_view> parts = splitOn(line.substr(second + 1), '/');
        // The leading slash makes the first part empty. A deeper group such as
        // "/system.slice/ssh.service/worker" still counts as ssh.service.
        if (parts.size() >= 3 && parts[0].empty() && parts[1] == "system.slice" &&
            parts[2].ends_with(".service")) {
            return std::string(parts[2]);
        }
    }
    return std::nullopt;
}

ProcProcessTable::ProcProcessTable(std::string procRoot) : m_procRoot(std::move(procRoot)) {}

std::string ProcProcessTable::pidDir(int64_t pid) const {
    return m_procRoot + "/" + std::to_string(pid);
}

std::optional<std::string> ProcProcessTable::pathOf(int64_t pid) {
    if (pid <= 0) return std::nullopt;
    std::error_code error;
    std::string path = std::filesystem::read_symlink(pidDir(pid) + "/exe", error).string();
    if (error) {
        // The arguments are separated by NUL bytes, so the text up to the first one is the program
        // as it was called. A kernel thread has an empty command line and fails the absolute path
        // test below.
        const std::optional<std::string> cmdline = readSmallFile(pidDir(pid) + "/cmdline");
        if (!cmdline) return std::nullopt;
        path = cmdline->substr(0, cmdline->find('\0'));
        if (!path.starts_with('/')) return std::nullopt;
    }
    // The kernel adds this suffix to the link once the executable has been removed or replaced on
    // disk; without it the path reads as it did before.
    if (std::string_view(path).ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    if (path.empty()) return std::nullopt;
    return path;
}

// -1 means unknown: a bad pid, a process that has gone or a status text without a usable uid.
int64_t ProcProcessTable::uidOf(int64_t pid) {
    if (pid <= 0) return -1;
    const std::optional<std::string> status = readSmallFile(pidDir(pid) + "/status");
    if (!status) return -1;
    return realUidFromStatus(*status).value_or(-1);
}

std::map<int64_t, std::string> ProcProcessTable::systemJobs() {
    std::map<int64_t, std::string> jobs;
    std::error_code error;
    // An error while opening or advancing ends the loop, and the jobs found so far are returned.
    for (std::filesystem::directory_iterator entry(m_procRoot, error), end; !error && entry != end;
         entry.increment(error)) {
        // Entries such as "self" or "meminfo" are not numbers and drop out here.
        const auto pid = parseNumber<int64_t>(entry->path().filename().string());
        if (!pid || *pid <= 1) continue;
        const std::optional<std::string> cgroup = readSmallFile(pidDir(*pid) + "/cgroup");
        if (!cgroup) continue;
        if (auto unit = systemUnitFromCgroup(*cgroup)) jobs.emplace(*pid, std::move(*unit));
    }
    return jobs;
}

std::optional<ProcessIdentity> ProcProcessTable::identityOf(int64_t pid) {
    if (pid <= 0) return std::nullopt;
    // A process the kernel hides the executable of (another user's, a set-uid one) is told
    // apart by its start time alone.
    std::error_code error;
    std::string path = std::filesystem::read_symlink(pidDir(pid) + "/exe", error).string();
    // An empty path still compares equal to another empty one, so the start time then decides
    // alone.
    if (error) path.clear();
    const std::optional<std::string> stat = readSmallFile(pidDir(pid) + "/stat");
    if (!stat) return std::nullopt;
    const std::optional<uint64_t> start = startTicksFromStat(*stat);
    // Without a start time two processes with the same executable could not be told apart, so
    // there is no identity at all.
    if (!start) return std::nullopt;
    return ProcessIdentity{path, *start};
}

EndRules linuxEndRules(int64_t ownUid, int64_t ownPid, std::vector<std::string> vendorUnitDirs) {
    EndRules rules;
    rules.ownUid = ownUid;
    rules.ownPid = ownPid;
    // The lambda owns its copy of the folders, so the rules stay usable after this function
    // returns.
    rules.systemLabel = [dirs = std::move(vendorUnitDirs)](std::string_view unit) {
        // An instance "getty@tty1.service" comes from the template "getty@.service".
        std::string file(unit);
        const auto at = file.find('@');
        const auto dot = file.rfind('.');
        if (at != std::string::npos && dot != std::string::npos && dot > at) {
            file = file.substr(0, at + 1) + file.substr(dot);
        }
        std::error_code error;
        for (const std::string& dir : dirs) {
            // A folder that cannot be examined counts as not holding the file, and the search goes
            // on with the next one.
            if (std::filesystem::exists(std::filesystem::path(dir) / file, error)) return true;
        }
        return false;
    };
    rules.systemFolders = {"/usr/", "/bin/", "/sbin/", "/lib/", "/lib32/", "/lib64/", "/libx32/"};
    return rules;
}

}  // namespace tovrel
