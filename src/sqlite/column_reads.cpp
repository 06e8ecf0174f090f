#include "column_reads.h"

#include "utf8.h"

namespace kilomark {

namespace {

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

std::string_view utf8_text_view(const Statement& stmt, int column) {
    const std::string_view text = stmt.text_view(column);
    const std::size_t bad = invalid_utf8_offset(text);
    if (bad == std::string_view::npos) return text;
    const char* name = sqlite3_column_name(stmt.handle(), column);
    throw SqliteError(SQLITE_MISMATCH, "Invalid UTF-8 at index: " + std::to_string(column) + ", name: " +
                                           (name ? name : "") + " (" + invalid_utf8_detail(text, bad) + ")");
}

void require_column_type(const Statement& stmt, int column, int type, bool nullable) {
    const int found = sqlite3_column_type(stmt.handle(), column);
    if (found == type || (nullable && found == SQLITE_NULL)) return;
    const char* name = sqlite3_column_name(stmt.handle(), column);
    const std::string text = std::string("Invalid column type ") + type_name(found) + " at index: " +
                             std::to_string(column) + ", name: " + (name ? name : "");
    throw SqliteError(SQLITE_MISMATCH, text);
}

std::int64_t integer_column(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_INTEGER);
    return stmt.int64(column);
}

std::optional<std::int64_t> optional_integer_column(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_INTEGER, true);
    return stmt.optional_int64(column);
}

std::string text_column(const Statement& stmt, int column) { return std::string(text_column_view(stmt, column)); }

std::optional<std::string> optional_text_column(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_TEXT, true);
    if (stmt.is_null(column)) return std::nullopt;
    return std::string(utf8_text_view(stmt, column));
}

std::string_view text_column_view(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_TEXT);
    return utf8_text_view(stmt, column);
}

std::optional<std::string_view> optional_text_column_view(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_TEXT, true);
    if (stmt.is_null(column)) return std::nullopt;
    return utf8_text_view(stmt, column);
}

bool boolean_column(const Statement& stmt, int column) {
    return integer_column(stmt, column) != 0;
}

std::vector<std::uint8_t> blob_column(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_BLOB);
    return stmt.blob(column);
}

std::string_view text_bytes_column_view(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_TEXT);
    return stmt.text_view(column);
}

std::optional<std::string_view> optional_text_bytes_column_view(const Statement& stmt, int column) {
    require_column_type(stmt, column, SQLITE_TEXT, true);
    if (stmt.is_null(column)) return std::nullopt;
    return stmt.text_view(column);
}

std::optional<std::int64_t> integer_column_or_none(const Statement& stmt, int column) {
    if (sqlite3_column_type(stmt.handle(), column) != SQLITE_INTEGER) return std::nullopt;
    return stmt.int64(column);
}

bool null_column(const Statement& stmt, int column) { return stmt.is_null(column); }

}  // namespace kilomark
