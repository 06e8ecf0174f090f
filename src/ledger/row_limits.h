#pragma once
// What every stored column may hold beyond the type the schema declares: the limits its writers keep
// (the text limits of ledger/text_limits.h, the amounts' and kilometres' ranges, dates within the years
// the pages can show, flags 0 or 1, the largest product image) and the Persian label the forms give it.
// A file the program did not write itself (a restored backup, a reopened sample shop) is held to this
// table row by row before it is used, so that a list never meets a row its reads refuse, a page cannot
// draw or a sum cannot hold. The storage type and NOT NULL come from the schema itself
// (pragma_table_info), and the kinds and statuses from its CHECKs; neither is restated here.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "ledger/text_limits.h"

namespace kilomark {

// The range of an integer column, or the longest text or blob of another one.
struct ColumnLimit {
    std::string_view table;
    std::string_view column;
    std::string_view label;           // the field's name on the forms
    std::int64_t least = 0;           // integers: least == most == 0 means no range was given
    std::int64_t most = 0;
    const TextLimit* text = nullptr;  // text: the longest the writers take, in code points
    std::size_t most_bytes = 0;       // text or blob: the largest, in bytes
};

// A record of the program: a table and the name the forms give one of its rows.
struct RecordLabel {
    std::string_view table;
    std::string_view label;
};

// Every column of a fresh shop, table by table in the order of the schema.
std::span<const ColumnLimit> row_limits();

// The label of a table's rows ("طرفحساب"); the table's own name when it has none.
std::string_view record_label(std::string_view table);

// The largest id, invoice number or count: the largest integer the page's numbers hold exactly.
inline constexpr std::int64_t kLargestId = 9'007'199'254'740'991;
// The dates a record may carry, in Unix seconds: 1900-01-01 to 2199-12-31 UTC, years the pages'
// calendars show with four digits either way.
inline constexpr std::int64_t kEarliestDate = -2'208'988'800;
inline constexpr std::int64_t kLatestDate = 7'258'118'399;

}  // namespace kilomark
