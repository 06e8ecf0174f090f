#pragma once
// Reading commands that answer several lists at once (report rows, the export of all records) run one
// query per list and write every row straight into one compact JSON text, in column order.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/columns.h"
#include "sqlite/connection.h"

namespace kilomark {

// One list of the reply: its key, its columns, and its query, which reads the columns' expressions.
struct RowList {
    const char* key;
    std::vector<Column> columns;
    std::string sql;
};

// The list whose query is "SELECT <the columns' expressions> <rest>".
RowList row_list(const char* key, std::vector<Column> columns, std::string_view rest);

// Runs the queries one after another on `conn`, outside any transaction, binding `params` as ?1, ?2, ...
// Answers {"key":[{...},...],...} with the lists and keys in the given order. A failing statement or a
// column of the wrong type throws SqliteError; nothing is answered then. `expected_bytes` is room taken up
// front for the reply, so that a long one is not copied again and again as it grows.
std::string read_row_lists(Connection& conn, std::span<const RowList> lists,
                           std::span<const std::int64_t> params = {}, std::size_t expected_bytes = 0);

}  // namespace kilomark
