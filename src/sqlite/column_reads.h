#pragma once
// Typed reads of the current row. A read refuses a value of another SQLite type than its own (NULL
// included, unless the read is optional) with SqliteError (SQLITE_MISMATCH), so the caller answers a
// failed read instead of handing on a made-up 0 or empty text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection.h"

namespace kilomark {

// A refusal reads "Invalid column type Text at index: 2, name: at" (the type found, the column). A text
// read also refuses bytes that are not UTF-8 (a damaged or hand-edited file), in the same place and form:
// "Invalid UTF-8 at index: 1, name: name (byte 0xFF at offset 1)".
// The reads that lists call for every column of every row are inline, so a scan of hundreds of thousands
// of rows pays one type look-up a column and no calls; the refusal itself is out of line.

// The refusal of `column`, which holds a value of the SQLite type `found`.
[[noreturn]] void refuse_column_type(const Statement& stmt, int column, int found);

// Fails unless `column` holds a value of `type` (SQLITE_INTEGER, SQLITE_TEXT, ...).
inline void require_column_type(const Statement& stmt, int column, int type) {
    const int found = sqlite3_column_type(stmt.handle(), column);
    if (found != type) refuse_column_type(stmt, column, found);
}
// Whether `column` holds NULL; fails unless it holds NULL or a value of `type`.
inline bool null_else_of_type(const Statement& stmt, int column, int type) {
    const int found = sqlite3_column_type(stmt.handle(), column);
    if (found == SQLITE_NULL) return true;
    if (found != type) refuse_column_type(stmt, column, found);
    return false;
}

inline std::int64_t integer_column(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_INTEGER);
    return stmt.int64(column);
}
inline std::optional<std::int64_t> optional_integer_column(const Statement& stmt, int column) {
    if (null_else_of_type(stmt, column, SQLITE_INTEGER)) return std::nullopt;
    return stmt.int64(column);
}

std::string text_column(const Statement& stmt, int column);
std::optional<std::string> optional_text_column(const Statement& stmt, int column);
// The same texts without a copy, valid until the row moves on; refused as the copies are.
std::string_view text_column_view(const Statement& stmt, int column);
std::optional<std::string_view> optional_text_column_view(const Statement& stmt, int column);
// The value's text form whatever its type (as Statement::text_view), refused when it is not UTF-8.
std::string_view utf8_text_view(const Statement& stmt, int column);
// An integer; 0 is false, any other value true.
inline bool boolean_column(const Statement& stmt, int column) { return integer_column(stmt, column) != 0; }
// A blob's bytes; refused as the other reads are.
std::vector<std::uint8_t> blob_column(const Statement& stmt, int column);

// A text's bytes as stored: its type is checked, its UTF-8 is not, for a caller that checks or mends the
// bytes where it writes them.
inline std::string_view text_bytes_column_view(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_TEXT);
    return stmt.text_view(column);
}
inline std::optional<std::string_view> optional_text_bytes_column_view(const Statement& stmt, int column) {
    if (null_else_of_type(stmt, column, SQLITE_TEXT)) return std::nullopt;
    return stmt.text_view(column);
}

// For scans that leave an unusual row to SQLite's own arithmetic instead of refusing it: the column's
// integer, or nullopt when it holds any other type (NULL included), and whether it holds NULL.
inline std::optional<std::int64_t> integer_column_or_none(const Statement& stmt, int column) {
    if (sqlite3_column_type(stmt.handle(), column) != SQLITE_INTEGER) return std::nullopt;
    return stmt.int64(column);
}
inline bool null_column(const Statement& stmt, int column) { return stmt.is_null(column); }

}  // namespace kilomark
