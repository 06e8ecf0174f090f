#pragma once
// Rows of a statement written straight into a reply's JSON text, with the refusals of the typed reads
// of sqlite/column_reads.h and in the order they came when rows were read whole before any was written.
#include <exception>

#include <nlohmann/json.hpp>

#include "json_text.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

// Writes every remaining row of `stmt` with write(out, stmt). Text that is not UTF-8 fails only after
// the rest of the rows are read (into a writer that is thrown away), so a column of the wrong type in
// any row still fails first.
template <typename Write>
void write_rows(Statement& stmt, JsonText& out, Write&& write) {
    while (stmt.step()) {
        try {
            write(out, stmt);
        } catch (const nlohmann::json::exception&) {
            const std::exception_ptr bad_text = std::current_exception();
            JsonText checked(JsonText::BadUtf8::replace);
            do {
                write(checked, stmt);
            } while (stmt.step());
            std::rethrow_exception(bad_text);
        }
    }
}

}  // namespace kilomark::books
