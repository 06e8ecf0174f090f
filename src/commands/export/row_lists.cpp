#include "commands/export/row_lists.h"

#include <charconv>

#include "json_text.h"
#include "sqlite/column_reads.h"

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

void append_cell(std::string& out, const Statement& row, int index, const Column& column) {
    const Cell cell = column.cell;
    const bool nullable = cell == Cell::text_or_null || cell == Cell::integer_or_null;
    const bool is_text = cell == Cell::text || cell == Cell::text_or_null;
    if (is_text) {
        const auto text = nullable ? optional_text_bytes_column_view(row, index) : text_bytes_column_view(row, index);
        if (text) {
            append_string(out, *text);
        } else {
            out += "null";
        }
        return;
    }
    const auto value = nullable ? optional_integer_column(row, index) : integer_column(row, index);
    if (!value) {
        out += "null";
    } else if (cell == Cell::flag) {
        out += *value != 0 ? "true" : "false";
    } else if (column.sum_of_id) {
        const auto found_sum = column.sum_of_id->find(*value);
        append_integer(out, found_sum == column.sum_of_id->end() ? 0 : found_sum->second);
    } else {
        append_integer(out, *value);
    }
}

void append_rows(std::string& out, Connection& conn, const RowList& list, std::span<const std::int64_t> params) {
    auto stmt = conn.prepare(list.sql);
    for (std::size_t i = 0; i < params.size(); ++i) stmt.bind(static_cast<int>(i + 1), params[i]);
    const auto keys = key_texts(list);
    out += '[';
    for (bool first = true; stmt.step(); first = false) {
        out += first ? "{" : ",{";
        for (std::size_t c = 0; c < list.columns.size(); ++c) {
            out += keys[c];
            append_cell(out, stmt, static_cast<int>(c), list.columns[c]);
        }
        out += '}';
    }
    out += ']';
}

}  // namespace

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
