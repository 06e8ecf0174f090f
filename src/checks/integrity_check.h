#pragma once
// "PRAGMA integrity_check" over a whole file: beyond the pages "quick_check" reads, it proves that every
// index holds exactly its table's rows in its own order and that no UNIQUE index holds a value twice,
// and it checks every NOT NULL and CHECK constraint. A file from outside passes it before it is used:
// an index rebuilt on another column under its old statement, or a unique one holding duplicates,
// passes "quick_check".
#include <string_view>

#include "sqlite/connection.h"

namespace kilomark {

// Whether the check answers "ok" alone. SqliteError when the file cannot be read.
bool passes_integrity_check(Connection& conn);

// The same check of one table and its indexes alone (with the file's list of free pages): a table of a
// few rows costs next to nothing however large the file is. A table the file lacks passes; `table` is
// one of the program's own names. SqliteError when the file cannot be read.
bool table_passes_integrity_check(Connection& conn, std::string_view table);

}  // namespace kilomark
