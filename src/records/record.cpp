/*
 * Builds the SQL text that saves records and decides which column expressions a save may write:
 * only a bare name of lowercase letters, digits and underscores, once the record's own alias and
 * its dot are stripped.
 */
#include "records/record.h"

#include <algorithm>

namespace kilomark {

namespace {

bool is_column_name(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

std::optional<std::string_view> saved_column(std::string_view column, std::string_view own_alias) {
    if (!own_alias.empty()) {
        // With alias "v", "v.plate" passes, while "w.plate" and "vv.plate" (whose next character
        // is not a dot) are refused.
        if (!column.starts_with(own_alias) || column.substr(own_alias.size(), 1) != ".") return std::nullopt;
        column.remove_prefix(own_alias.size() + 1);
    }
    // An expression such as "count(*)" fails here, so that field is answered only.
    if (!is_column_name(column)) return std::nullopt;
    return column;
}

std::string insert_statement(std::string_view table, const std::vector<std::string_view>& columns) {
    std::string names;
    std::string values;
    for (const std::string_view column : columns) {
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += column;
        values += ":";
        // Each column is bound by its own name: columns {name, kind} give "(name, kind) VALUES
        // (:name, :kind)".
        values += column;
    }
    return "INSERT INTO " + std::string(table) + "(" + names + ") VALUES (" + values + ")";
}

std::string update_statement(std::string_view table, const std::vector<std::string_view>& columns,
                             std::initializer_list<std::string_view> assignments, std::string_view where) {
    std::string set;
    for (const std::string_view column : columns) {
        if (!set.empty()) set += ", ";
        set += std::string(column) + "=:" + std::string(column);
    }
    for (const std::string_view assignment : assignments) {
        if (!set.empty()) set += ", ";
        set += assignment;
    }
    return "UPDATE " + std::string(table) + " SET " + set + " WHERE " + std::string(where);
}

}  // namespace kilomark
