/*
 * Typed column reads check the SQLite storage type of the current row's column before reading, and
 * refuse a mismatch with SqliteError(SQLITE_MISMATCH).
 */
#include "commands/books/row_reading.h"

namespace kilomark::books {

namespace {

void require_type(const Statement& stmt, int column, int type) {
    // The match must be exact: an integer column holding the REAL 1.0 or the TEXT '1' is refused.
    if (sqlite3_column_type(stmt.handle(), column) == type) return;
    const char* name = sqlite3_column_name(stmt.handle(), column);
    // A null column name becomes an empty string in the message.
    throw SqliteError(SQLITE_MISMATCH, "Invalid column type at index: " + std::to_string(column) +
                                           ", name: " + (name ? name : ""));
}

}  // namespace

std::int64_t integer_column(const Statement& stmt, int column) {
    require_type(stmt, column, SQLITE_INTEGER);
    return stmt.int64(column);
}

std::optional<std::int64_t> optional_integer_column(const Statement& stmt, int column) {
    // Only NULL empties the optional; any other wrong type still throws.
    if (stmt.is_null(column)) return std::nullopt;
    return integer_column(stmt, column);
}

std::string text_column(const Statement& stmt, int column) {
    require_type(stmt, column, SQLITE_TEXT);
    return stmt.text(column);
}

std::optional<std::string> optional_text_column(const Statement& stmt, int column) {
    if (stmt.is_null(column)) return std::nullopt;
    return text_column(stmt, column);
}

bool boolean_column(const Statement& stmt, int column) { return integer_column(stmt, column) != 0; }

}  // namespace kilomark::books
