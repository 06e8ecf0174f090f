/*
 * Out-of-line halves of the typed column reads. Each text or blob read first checks the SQLite
 * type through the inline checks, then checks UTF-8 where it applies, and either returns a view or
 * copies the bytes. Every refusal throws SqliteError with SQLITE_MISMATCH, naming the column's
 * index and its name.
 */
#include "column_reads.h"

#include "utf8.h"

namespace kilomark {

namespace {

// Maps the type that was found to its name in the message; any type other than the four listed,
// SQLITE_NULL included, reads "Null".
const char* type_name(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "Integer";
        case SQLITE_FLOAT: return "Real";
        case SQLITE_TEXT: return "Text";
        case SQLITE_BLOB: return "Blob";
        default: return "Null";
    }
}

}  // namespace

// invalid_utf8_offset returns npos for valid text. Otherwise the message names the column and
// includes the detail at the first bad offset. A null column name is written as empty.
std::string_view utf8_text_view(const Statement& stmt, int column) {
    const std::string_view text = stmt.text_view(column);
    const std::size_t bad = invalid_utf8_offset(text);
    if (bad == std::string_view::npos) return text;
    const char* name = sqlite3_column_name(stmt.handle(), column);
    throw SqliteError(SQLITE_MISMATCH, "Invalid UTF-8 at index: " + std::to_string(column) + ", name: " +
                                           (name ? name : "") + " (" + invalid_utf8_detail(text, bad) + ")");
}

void refuse_column_type(const Statement& stmt, int column, int found) {
    const char* name = sqlite3_column_name(stmt.handle(), column);
    const std::string text = std::string("Invalid column type ") + type_name(found) + " at index: " +
                             std::to_string(column) + ", name: " + (name ? name : "");
    throw SqliteError(SQLITE_MISMATCH, text);
}

// Copies the text, so the result stays valid after the row moves on.
std::string text_column(const Statement& stmt, int column) { return std::string(text_column_view(stmt, column)); }

std::optional<std::string> optional_text_column(const Statement& stmt, int column) {
    const auto text = optional_text_column_view(stmt, column);
    if (!text) return std::nullopt;
    return std::string(*text);
}

std::string_view text_column_view(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_TEXT);
    return utf8_text_view(stmt, column);
}

std::optional<std::string_view> optional_text_column_view(const Statement& stmt, int column) {
    // NULL is answered before any UTF-8 check.
    if (null_else_of_type(stmt, column, SQLITE_TEXT)) return std::nullopt;
    return utf8_text_view(stmt, column);
}

// The type is checked first; a zero-length blob comes back as an empty vector.
std::vector<std::uint8_t> blob_column(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_BLOB);
    return stmt.blob(column);
}

}  // namespace kilomark
