#pragma once

#include <filesystem>
#include <string>

namespace tovrel {

// What a look at the file at the history path found, without changing it.
struct HistoryFileCheck {
    enum class Verdict {
        usable,       // ours, or nothing yet (no file, an empty one, a database without tables)
        setAside,     // evidence of damage or of another program or version: keep a copy aside
        unavailable,  // it could not be checked now (a lock, a full disk, an I/O error)
    };
    Verdict verdict = Verdict::usable;
    // setAside: why, as a lower-case phrase ("the file is damaged (…)"); unavailable: the error.
    std::string reason;
};

// Opens the file read-only and runs "PRAGMA quick_check", the schema version and the schema
// check. `busyTimeoutMs` bounds the wait for another connection's lock.
HistoryFileCheck checkHistoryFile(const std::filesystem::path& path, int busyTimeoutMs);

}  // namespace tovrel
