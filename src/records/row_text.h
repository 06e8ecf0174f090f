#pragma once
// Rows of a statement written straight into a reply's JSON text, with the refusals of the typed reads
// of sqlite/column_reads.h in the order they come: the first row that cannot be read is the one refused.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "base/command_error.h"
#include "base/json_args.h"
#include "records/columns.h"
#include "records/json_text.h"
#include "sqlite/column_reads.h"

namespace kilomark {

// A reply-only row described once: its name in the page's types (ui/src/lib/api/types/, checked by
// records.test.ts) and its columns in key order, which is also its query's column order. (Records a page
// also sends are described with record.h, whose descriptions carry the same columns.)
// Each member is a Column (columns.h): its key, its expression and its kind, as in commands/sales/stock.cpp.
template <std::size_t N>
struct RowDescription {
    const char* name;
    std::array<Column, N> columns;
};

template <std::size_t N>
constexpr RowDescription<N> describe_row(const char* name, const std::array<Column, N>& columns) {
    return {name, columns};
}

// The current row of `stmt` as one object: column first + i under columns[i].key, in that order; texts
// are written from the row without a copy.
void write_row(JsonText& out, const Statement& stmt, std::span<const Column> columns, int first = 0);
// The same members into an object the caller opened, for a reply that is the row and more.
void write_members(JsonText& out, const Statement& stmt, std::span<const Column> columns, int first = 0);

// The current row as a JSON object a caller adds keys to (a reply that is more than the row).
ordered_json json_row(const Statement& stmt, std::span<const Column> columns);

// The same for a description (of a record or of a reply-only row): its columns.
template <class Description>
    requires requires(const Description& d) { d.columns; }
std::string select_list(const Description& description, std::initializer_list<ColumnInstead> instead = {}) {
    return select_list(std::span<const Column>(description.columns), instead);
}
template <class Description>
    requires requires(const Description& d) { d.columns; }
void write_row(JsonText& out, const Statement& stmt, const Description& description, int first = 0) {
    write_row(out, stmt, std::span<const Column>(description.columns), first);
}
template <class Description>
    requires requires(const Description& d) { d.columns; }
void write_members(JsonText& out, const Statement& stmt, const Description& description, int first = 0) {
    write_members(out, stmt, std::span<const Column>(description.columns), first);
}
template <class Description>
    requires requires(const Description& d) { d.columns; }
ordered_json json_row(const Statement& stmt, const Description& description) {
    return json_row(stmt, std::span<const Column>(description.columns));
}

// Writes every remaining row of `stmt` with write(out, stmt). The first row that cannot be read (a
// column of the wrong type, or text that is not UTF-8) ends the list with its SqliteError.
template <typename Write>
void write_rows(Statement& stmt, JsonText& out, Write&& write) {
    while (stmt.step()) write(out, stmt);
}

// The rows of `sql`, with `values` bound as ?1, ?2, ..., as a JSON array of write(out, stmt); any failure
// is answered as CommandError(failure + ": " + SQLite's text), never a partial list. `room` bytes are
// reserved up front: a long list is then not copied as it grows, and room never written costs no memory.
template <typename Write>
std::string rows_json(Connection& conn, const char* failure, std::string_view sql,
                      std::initializer_list<std::int64_t> values, Write&& write, std::size_t room = 0) {
    JsonText out;
    out.text().reserve(room);
    with_db_error(failure, [&] {
        auto stmt = conn.prepare(sql);
        int index = 0;
        for (const std::int64_t value : values) stmt.bind(++index, value);
        out.begin_array();
        write_rows(stmt, out, write);
        out.end_array();
    });
    return out.take();
}

}  // namespace kilomark
