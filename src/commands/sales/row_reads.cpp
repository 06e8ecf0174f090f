/*
 * Typed column reads that check SQLite's storage type for the current row's column before reading
 * it. A mismatch throws SqliteError with SQLITE_MISMATCH, naming the type found, the column index
 * and the column name.
 */
#include "commands/sales/row_reads.h"

namespace kilomark {

namespace {

// Any code other than the four value types, SQLITE_NULL included, is named "Null".
const char* type_name(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "Integer";
        case SQLITE_FLOAT: return "Real";
        case SQLITE_TEXT: return "Text";
        case SQLITE_BLOB: return "Blob";
        default: return "Null";
    }
}

void require_type(const Statement& stmt, int column, int wanted, bool null_allowed) {
    const int type = sqlite3_column_type(stmt.handle(), column);
    if (type == wanted || (null_allowed && type == SQLITE_NULL)) return;
    const char* name = sqlite3_column_name(stmt.handle(), column);
    throw SqliteError(SQLITE_MISMATCH, std::string("Invalid column type ") + type_name(type) + " at index: " +
                                           std::to_string(column) + ", name: " + (name ? name : ""));
}

}  // namespace

std::int64_t int_column(const Statement& stmt, int column) {
    require_type(stmt, column, SQLITE_INTEGER, false);
    return stmt.int64(column);
}

std::optional<std::int64_t> optional_int_column(const Statement& stmt, int column) {
    require_type(stmt, column, SQLITE_INTEGER, true);
    return stmt.optional_int64(column);
}

std::string text_column(const Statement& stmt, int column) {
    require_type(stmt, column, SQLITE_TEXT, false);
    return stmt.text(column);
}

// A NULL passes require_type here and comes back as nullopt. A stored integer is refused rather
// than turned into text.
std::optional<std::string> optional_text_column(const Statement& stmt, int column) {
    require_type(stmt, column, SQLITE_TEXT, true);
    if (stmt.is_null(column)) return std::nullopt;
    return stmt.text(column);
}

}  // namespace kilomark
