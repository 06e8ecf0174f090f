#pragma once
// Rows of a statement written straight into a reply's JSON text, with the refusals of the typed reads
// of sqlite/column_reads.h in the order they come: the first row that cannot be read is the one refused.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "command_error.h"
#include "json_args.h"
#include "json_text.h"
#include "sqlite/column_reads.h"

namespace kilomark {

// What a column holds, read by the checked read of that name; another type is refused as those refuse it.
enum class Field { integer, integer_or_null, text, text_or_null, flag };

// A reply-only row's member: its key, the column expression its query reads it from, and what that
// column holds. (Records a page also sends are described with record.h.)
struct RowField {
    const char* key;
    const char* column;
    Field field;
};

// A reply-only row described once: its name in the page's types (ui/src/lib/api/types.ts, checked by
// records.test.ts) and its members in key order, which is also its query's column order.
template <std::size_t N>
struct RowDescription {
    const char* name;
    std::array<RowField, N> fields;
};

template <std::size_t N>
constexpr RowDescription<N> describe_row(const char* name, const std::array<RowField, N>& fields) {
    return {name, fields};
}

// The columns of the description joined for a SELECT.
template <std::size_t N>
std::string select_list(const RowDescription<N>& description) {
    std::string list;
    for (const RowField& field : description.fields) {
        if (!list.empty()) list += ", ";
        list += field.column;
    }
    return list;
}

// The current row of `stmt` as one object: column first + i under fields[i].key, in that order.
template <std::size_t N>
void write_row(JsonText& out, const Statement& stmt, const RowDescription<N>& description, int first = 0) {
    const auto& fields = description.fields;
    out.begin_object();
    for (std::size_t i = 0; i < N; ++i) {
        const int column = first + static_cast<int>(i);
        out.key(fields[i].key);
        switch (fields[i].field) {
            case Field::integer: out.value(integer_column(stmt, column)); break;
            case Field::integer_or_null: out.value(optional_integer_column(stmt, column)); break;
            case Field::text: out.value(text_column_view(stmt, column)); break;
            case Field::text_or_null: out.value(optional_text_column_view(stmt, column)); break;
            case Field::flag: out.value(boolean_column(stmt, column)); break;
        }
    }
    out.end_object();
}

// The current row as a JSON object a caller adds keys to (a reply that is more than the row).
template <std::size_t N>
ordered_json json_row(const Statement& stmt, const RowDescription<N>& description) {
    ordered_json row = ordered_json::object();
    for (std::size_t i = 0; i < N; ++i) {
        const int column = static_cast<int>(i);
        const RowField& field = description.fields[i];
        auto& value = row[field.key];
        switch (field.field) {
            case Field::integer: value = integer_column(stmt, column); break;
            case Field::integer_or_null:
                if (const auto v = optional_integer_column(stmt, column)) value = *v;
                break;
            case Field::text: value = text_column(stmt, column); break;
            case Field::text_or_null:
                if (const auto v = optional_text_column(stmt, column)) value = *v;
                break;
            case Field::flag: value = boolean_column(stmt, column); break;
        }
    }
    return row;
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
