/*
 * A single-call type check that can also accept NULL, refusing a mismatch with the same message
 * form as the other typed reads.
 */
#include "sqlite/column_type.h"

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

void require_column_type(const Statement& stmt, int column, int type, bool nullable) {
    const int found = sqlite3_column_type(stmt.handle(), column);
    // For example, with nullable true a NULL passes, while an Integer in a Text column at index 2
    // throws "Invalid column type Integer at index: 2, name: …".
    if (found == type || (nullable && found == SQLITE_NULL)) return;
    const char* name = sqlite3_column_name(stmt.handle(), column);
    throw SqliteError(SQLITE_MISMATCH, std::string("Invalid column type ") + type_name(found) + " at index: " +
                                           std::to_string(column) + ", name: " + (name ? name : ""));
}

}  // namespace kilomark
