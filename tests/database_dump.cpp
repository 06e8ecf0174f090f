/*
 * Renders an open database as text so that two files can be compared by plain string equality.
 * Table names come from sqlite_master and are sorted by name. Each row of each table then becomes
 * one line of name=value pairs. value_text tags each value with the type SQLite reports for it, so
 * values that look alike but have different types still differ.
 */
#include "database_dump.h"

#include <vector>

namespace kilomark::testing {

namespace {

std::string value_text(const Statement& stmt, int column) {
    switch (sqlite3_column_type(stmt.handle(), column)) {
        case SQLITE_NULL: return "NULL";
        case SQLITE_INTEGER: return std::to_string(stmt.int64(column));
        // Floats get an f: prefix and blobs show only their byte length. Text is quoted, so the
        // text '3' dumps as '3' while the integer 3 dumps as 3.
        case SQLITE_FLOAT: return "f:" + stmt.text(column);
        case SQLITE_BLOB: return "b:" + std::to_string(stmt.blob(column).size());
        default: return "'" + stmt.text(column) + "'";
    }
}

}  // namespace

std::string dump_database(Connection& conn, const std::set<std::string>& skip) {
    std::vector<std::string> tables;
    {
        auto stmt = conn.prepare("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
        while (stmt.step()) tables.push_back(stmt.text(0));
    }
    std::string out;
    for (const std::string& table : tables) {
        out += "== " + table + "\n";
        auto stmt = conn.prepare("SELECT * FROM \"" + table + "\" ORDER BY rowid");
        const int columns = sqlite3_column_count(stmt.handle());
        while (stmt.step()) {
            for (int c = 0; c < columns; ++c) {
                const std::string name = sqlite3_column_name(stmt.handle(), c);
                // A skip key is the table name and column name joined by a dot, for example
                // schema_migrations.applied_at. A skipped column drops out of every row of that
                // table.
                if (skip.count(table + "." + name)) continue;
                out += name + "=" + value_text(stmt, c) + " ";
            }
            out += "\n";
        }
    }
    return out;
}

}  // namespace kilomark::testing
