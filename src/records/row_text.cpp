/*
 * Turns a statement's current row into JSON, either written into a JsonText or built as an
 * ordered_json object. Every column goes through read_column with checked text, which hands the
 * typed value to a lambda that writes or stores it.
 */
#include "records/row_text.h"

namespace kilomark {

namespace {

// A column's value as the reply's JSON tree holds it; a null leaves the member null.
void set_json(ordered_json& to, std::int64_t value) { to = value; }
void set_json(ordered_json& to, bool value) { to = value; }
void set_json(ordered_json& to, std::string_view value) { to = std::string(value); }
template <class T>
void set_json(ordered_json& to, const std::optional<T>& value) {
    // An absent optional leaves the member untouched, so it stays the null that row[key] created
    // and the key is still present.
    if (value) set_json(to, *value);
}

}  // namespace

void write_row(JsonText& out, const Statement& stmt, std::span<const Column> columns, int first) {
    out.begin_object();
    write_members(out, stmt, columns, first);
    out.end_object();
}

void write_members(JsonText& out, const Statement& stmt, std::span<const Column> columns, int first) {
    int at = first;
    for (const Column& column : columns) {
        out.key(column.key);
        // at starts from first, so columns[i] is read from column first + i.
        read_column(stmt, at++, column.kind, TextBytes::checked, [&](const auto& value) { out.value(value); });
    }
}

ordered_json json_row(const Statement& stmt, std::span<const Column> columns) {
    ordered_json row = ordered_json::object();
    int at = 0;
    for (const Column& column : columns) {
        auto& member = row[column.key];
        read_column(stmt, at++, column.kind, TextBytes::checked, [&](const auto& value) { set_json(member, value); });
    }
    return row;
}

}  // namespace kilomark
