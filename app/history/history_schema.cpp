/*
 * Creates the history schema and compares a database with it. The comparison needs no second
 * description of the layout: it runs the same creation statements on an in-memory model and sets
 * the two side by side. Objects are matched by type, name and table first and by shape last, so
 * the shape step deals with objects that both databases have. Changing a statement therefore also
 * changes which existing files match.
 */
#include "app/history/history_schema.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/history/sqlite_database.h"

namespace tovrel {
namespace {

using Row = std::vector<std::optional<std::string>>;

// Equality covers the table as well, so an index of the right name on another table is no match.
struct SchemaObject {
    std::string type;  // table, index, view or trigger
    std::string name;
    std::string table;
    bool operator==(const SchemaObject&) const = default;
};

std::vector<Row> rowsOf(SqliteDatabase& db, const std::string& sql) {
    SqliteStatement select = db.prepare(sql);
    std::vector<Row> rows;
    while (select.step()) {
        Row row;
        for (int column = 0; column < select.columnCount(); ++column) {
            row.push_back(select.textAt(column));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// SQLite's own objects (automatic indexes of primary keys, statistics) are left out: they follow
// from the rest.
std::vector<SchemaObject> objectsOf(SqliteDatabase& db) {
    std::vector<SchemaObject> objects;
    // In LIKE a bare `_` stands for any one character, so it is escaped: otherwise a foreign table
    // named "sqlitex" would be left out too.
    for (const Row& row : rowsOf(db,
                                 "SELECT type, name, tbl_name FROM sqlite_master WHERE name NOT "
                                 "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")) {
        objects.push_back({row[0].value_or(""), row[1].value_or(""), row[2].value_or("")});
    }
    return objects;
}

// A name as an SQL string literal, for the pragma functions.
std::string quoted(std::string_view name) {
    // Doubling the quotes keeps a name such as it's in one literal: 'it''s'.
    std::string literal = "'";
    for (const char c : name) {
        if (c == '\'') literal += '\'';
        literal += c;
    }
    return literal + "'";
}

// Everything about a table or an index that matters to the store: columns with their types,
// constraints and defaults; indexes with their columns, uniqueness and conditions.
std::vector<Row> shapeOf(SqliteDatabase& db, const SchemaObject& object) {
    if (object.type == "table") {
        // The rows include each column's position, so the same columns in another order count as
        // another layout.
        std::vector<Row> shape =
            rowsOf(db, "SELECT * FROM pragma_table_info(" + quoted(object.name) + ")");
        // Sorted by name and read without the list's sequence number, because the order in which
        // indexes were made does not matter.
        for (Row& index :
             rowsOf(db, "SELECT name, \"unique\", origin, partial FROM pragma_index_list(" +
                            quoted(object.name) + ") ORDER BY name")) {
            shape.push_back(std::move(index));
        }
        return shape;
    }
    // Reached for indexes alone: the objects passed in come from the model, which has no views or
    // triggers.
    return rowsOf(db, "SELECT * FROM pragma_index_xinfo(" + quoted(object.name) + ")");
}

// Each table comes before the index that needs it. IF NOT EXISTS leaves an existing object as it
// is, whatever its layout, so running these does not repair a table that differs.
const char* const kSchemaStatements[] = {
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS apps (id TEXT PRIMARY KEY, name TEXT NOT NULL, "
    "last_event_ms INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS minute_traffic (start_ms INTEGER NOT NULL, app_id TEXT NOT NULL, "
    "server_cc TEXT NOT NULL, operator_cc TEXT, operator_name TEXT NOT NULL, bytes_out INTEGER "
    "NOT NULL, bytes_in INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS minute_traffic_start ON minute_traffic (start_ms)",
    "CREATE TABLE IF NOT EXISTS hour_traffic (start_ms INTEGER NOT NULL, app_id TEXT NOT NULL, "
    "server_cc TEXT NOT NULL, operator_cc TEXT, operator_name TEXT NOT NULL, bytes_out INTEGER "
    "NOT NULL, bytes_in INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS hour_traffic_start ON hour_traffic (start_ms)",
};

}  // namespace

void createHistorySchema(SqliteDatabase& db) {
    for (const char* statement : kSchemaStatements) db.execute(statement);
    // `key` is the primary key, so a second run replaces the version row instead of adding
    // another.
    SqliteStatement version = db.prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
    version.bind(1, std::string_view("schema_version"));
    version.bind(2, std::string_view(std::to_string(kHistorySchemaVersion)));
    version.run();
}

std::optional<std::string> historySchemaMismatch(SqliteDatabase& db) {
    const std::vector<SchemaObject> present = objectsOf(db);
    if (present.empty()) return std::nullopt;

    SqliteDatabase model(":memory:", SqliteDatabase::Mode::openOrCreate);
    createHistorySchema(model);
    const std::vector<SchemaObject> expected = objectsOf(model);

    for (const SchemaObject& object : expected) {
        const auto found = std::find(present.begin(), present.end(), object);
        if (found == present.end()) return "no " + object.type + " " + object.name;
    }
    // The loop above finds what is missing, this one what is extra; neither would notice the other
    // case.
    for (const SchemaObject& object : present) {
        if (std::find(expected.begin(), expected.end(), object) == expected.end()) {
            return "a " + object.type + " " + object.name + " that Tovrel does not make";
        }
    }
    for (const SchemaObject& object : expected) {
        if (shapeOf(db, object) != shapeOf(model, object)) {
            return "another layout of " + object.type + " " + object.name;
        }
    }
    return std::nullopt;
}

}  // namespace tovrel
