#pragma once
// Rows of a statement written straight into a reply's JSON text, with the refusals of the typed reads
// of sqlite/column_reads.h in the order they come, as when rows were read whole before any was written.
#include "json_text.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

// Writes every remaining row of `stmt` with write(out, stmt). The first row that cannot be read (a
// column of the wrong type, or text that is not UTF-8) ends the list with its SqliteError.
template <typename Write>
void write_rows(Statement& stmt, JsonText& out, Write&& write) {
    while (stmt.step()) write(out, stmt);
}

}  // namespace kilomark::books
