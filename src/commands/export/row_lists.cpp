#include "commands/export/row_lists.h"

#include <charconv>

#include "records/json_text.h"

namespace kilomark {

namespace {

// A text as a JSON string; bytes that are not valid UTF-8 become U+FFFD instead of failing the reply.
void append_string(std::string& out, std::string_view text) {
    append_json_string(out, text, JsonText::BadUtf8::replace);
}

// Keys are the program's own camelCase names: nothing in them needs escaping. Each is written once per
// list as the text before its value (`"key":` for the first, `,"key":` for the others).
std::vector<std::string> key_texts(const RowList& list) {
    std::vector<std::string> texts;
    texts.reserve(list.columns.size());
    for (std::size_t c = 0; c < list.columns.size(); ++c) {
        texts.push_back(std::string(c == 0 ? "\"" : ",\"") + list.columns[c].key + "\":");
    }
    return texts;
}

void append_key(std::string& out, const char* key, bool first) {
    if (!first) out += ',';
    out += '"';
    out += key;
    out += "\":";
}

void append_integer(std::string& out, std::int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A column's value in the reply: texts as stored, with bytes that are not UTF-8 mended; an integer column
// that names an id answers its sum.
struct AppendValue {
    std::string& out;
    const Column& column;

    void operator()(std::int64_t value) const { append_integer(out, answered_integer(column, value)); }
    void operator()(bool flag) const { out += flag ? "true" : "false"; }
    void operator()(std::string_view text) const { append_string(out, text); }
    template <class T>
    void operator()(const std::optional<T>& value) const {
        if (value) {
            (*this)(*value);
        } else {
            out += "null";
        }
    }
};

void append_rows(std::string& out, Connection& conn, const RowList& list, std::span<const std::int64_t> params) {
    auto stmt = conn.prepare(list.sql);
    for (std::size_t i = 0; i < params.size(); ++i) stmt.bind(static_cast<int>(i + 1), params[i]);
    const auto keys = key_texts(list);
    out += '[';
    for (bool first = true; stmt.step(); first = false) {
        out += first ? "{" : ",{";
        for (std::size_t c = 0; c < list.columns.size(); ++c) {
            out += keys[c];
            const Column& column = list.columns[c];
            read_column(stmt, static_cast<int>(c), column.kind, TextBytes::as_stored, AppendValue{out, column});
        }
        out += '}';
    }
    out += ']';
}

}  // namespace

RowList row_list(const char* key, std::vector<Column> columns, std::string_view rest) {
    std::string sql = "SELECT " + select_list(columns) + " ";
    sql += rest;
    return {key, std::move(columns), std::move(sql)};
}

std::string read_row_lists(Connection& conn, std::span<const RowList> lists, std::span<const std::int64_t> params,
                           std::size_t expected_bytes) {
    std::string out;
    reserve_long_text(out, expected_bytes);
    out += '{';
    for (std::size_t i = 0; i < lists.size(); ++i) {
        append_key(out, lists[i].key, i == 0);
        append_rows(out, conn, lists[i], params);
    }
    out += '}';
    return out;
}

}  // namespace kilomark
