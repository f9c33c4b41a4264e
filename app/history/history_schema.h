#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tovrel {

class SqliteDatabase;

// The one schema the history store reads and writes: tables meta, apps, minute_traffic and
// hour_traffic, an index on start_ms for each traffic table, and schema_version 1 in meta.
inline constexpr int64_t kHistorySchemaVersion = 1;

// Creates whatever of the schema is missing and stamps the version. Run it inside a transaction
// so that a file never holds half of it.
void createHistorySchema(SqliteDatabase& db);

// What differs between the database's tables, columns, indexes, views and triggers and those
// that createHistorySchema makes, as a phrase ("no table apps", "another layout of table apps",
// "a trigger t that Tovrel does not make"); none when they match or when the database holds
// nothing at all yet. Throws SqliteError.
std::optional<std::string> historySchemaMismatch(SqliteDatabase& db);

}  // namespace tovrel
