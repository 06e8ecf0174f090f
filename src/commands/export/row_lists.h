#pragma once
// Reading commands that answer several lists at once (report rows, the export of all records) run one
// query per list and write every row straight into one compact JSON text, in column order.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "sqlite/connection.h"

namespace kilomark {

// What a column must hold; a value of another type fails the read.
enum class Cell { text, integer, flag, text_or_null, integer_or_null };

using SumsById = std::unordered_map<std::int64_t, std::int64_t>;

struct Column {
    const char* key;  // the JSON key, in the row's fixed key order
    Cell cell;
    // When set, the (integer) cell holds an id and the reply carries its sum from here, 0 when absent:
    // for sums added up from one scan instead of one look-up per row.
    const SumsById* sum_of_id = nullptr;
};

// One list of the reply: its key, its query, and the query's columns in order.
struct RowList {
    const char* key;
    std::string sql;
    std::vector<Column> columns;
};

// Runs the queries one after another on `conn`, outside any transaction, binding `params` as ?1, ?2, ...
// Answers {"key":[{...},...],...} with the lists and keys in the given order. A failing statement or a
// cell of the wrong type throws SqliteError; nothing is answered then. `expected_bytes` is room taken up
// front for the reply, so that a long one is not copied again and again as it grows.
std::string read_row_lists(Connection& conn, std::span<const RowList> lists,
                           std::span<const std::int64_t> params = {}, std::size_t expected_bytes = 0);

}  // namespace kilomark
