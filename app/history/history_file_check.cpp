/*
 * Judges whether the file at the history path can be used, from the outside in. The path is
 * examined first: an empty file passes at once, and something other than a regular file is
 * unavailable. `inspect` then looks inside, at damage first, then the schema version, then the
 * layout, and the first failure settles the verdict. An SqliteError raised on the way is turned
 * into a verdict too, so callers get an answer instead of the exception.
 */
#include "app/history/history_file_check.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/history/history_schema.h"
#include "app/history/sqlite_database.h"
#include "app/history/sqlite_error.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// A whole decimal integer, optionally signed; none for anything else.
std::optional<int64_t> parseInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int64_t value = 0;
    // Stopping short of the end counts as failure: "1x" gives none, not 1, and so does a number
    // too large for 64 bits.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

HistoryFileCheck setAside(std::string reason) {
    return {HistoryFileCheck::Verdict::setAside, std::move(reason)};
}

HistoryFileCheck inspect(SqliteDatabase& db) {
    {
        SqliteStatement check = db.prepare("PRAGMA quick_check");
        // A sound database answers with the single row "ok"; otherwise the first row becomes part
        // of the reason.
        const std::string result = check.step() ? check.textAt(0).value_or("null") : "";
        if (result != "ok") return setAside("the file is damaged (" + result + ")");
    }
    bool hasMeta = false;
    {
        SqliteStatement meta =
            db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
        hasMeta = meta.step();
    }
    std::optional<std::string> versionText;
    if (hasMeta) {
        // Read before the schema is compared: a later version may well have other tables.
        SqliteStatement version = db.prepare("SELECT value FROM meta WHERE key = ?");
        version.bind(1, std::string_view("schema_version"));
        if (version.step()) {
            versionText = version.textAt(0).value_or("");
            const std::optional<int64_t> number = parseInteger(*versionText);
            // An empty optional is unequal to the number as well, so a version that is not an
            // integer is set aside too, shown as "null".
            if (number != kHistorySchemaVersion) {
                return setAside("it was written by another version of Tovrel (schema " +
                                (number ? std::to_string(*number) : std::string("null")) +
                                ", this build reads " + std::to_string(kHistorySchemaVersion) +
                                ")");
            }
        }
    }
    // A database that holds nothing yet gives no mismatch and so ends up usable.
    if (const std::optional<std::string> mismatch = historySchemaMismatch(db)) {
        return setAside("it is not a Tovrel history (" + *mismatch + ")");
    }
    // The tables match here, but without the version row nothing says which version wrote them.
    if (hasMeta && !versionText) return setAside("it is not a Tovrel history (no schema version)");
    return {};
}

}  // namespace

HistoryFileCheck checkHistoryFile(const fs::path& path, int busyTimeoutMs) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return {};
    if (!fs::is_regular_file(status)) {
        return {HistoryFileCheck::Verdict::unavailable, "it is not a file"};
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return {HistoryFileCheck::Verdict::unavailable, error.message()};
    if (size == 0) return {};
    try {
        // Read-only, so that closing it neither checkpoints a log into a file that may be set
        // aside nor deletes that log. Closed when it goes out of scope, whatever the outcome.
        SqliteDatabase db(path.string(), SqliteDatabase::Mode::readOnly, busyTimeoutMs);
        return inspect(db);
    } catch (const SqliteError& failure) {
        // An error that shows damage weighs as much as a failed quick_check. Others, such as a
        // lock, say nothing against the content, so the file is just unavailable for now.
        if (failure.showsDamage())
            return setAside("the file is damaged (" + std::string(failure.what()) + ")");
        return {HistoryFileCheck::Verdict::unavailable, failure.what()};
    }
}

}  // namespace tovrel
