#pragma once
#include "sqlite/connection.h"

namespace kilomark {

// A strict typed read: fails with SqliteError (SQLITE_MISMATCH) unless `column` of the current row
// holds a value of `type` (SQLITE_INTEGER, SQLITE_TEXT, ...), or NULL when `nullable` is true.
void require_column_type(const Statement& stmt, int column, int type, bool nullable = false);

}  // namespace kilomark
