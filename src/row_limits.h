#pragma once
// What every stored column may hold: its SQLite storage type and the limits its writers keep (the text
// limits of ledger/text_limits.h, the amounts' range, the largest product image). A file the program did
// not write itself (a restored backup, a reopened sample shop) is held to this table row by row before
// it is used, so that a list never meets a row its reads refuse or a page cannot draw. The kinds and
// statuses a column allows are the schema's CHECKs, which "PRAGMA integrity_check" verifies.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "ledger/text_limits.h"

namespace kilomark {

enum class Stored { integer, integer_or_null, text, blob };

struct ColumnLimit {
    std::string_view table;
    std::string_view column;
    Stored stored;
    const TextLimit* text = nullptr;  // text: the longest the writers take, in code points; none when null
    std::string_view setting_key;     // tarvo_settings.value: the setting the text limit is for
    std::int64_t least = std::numeric_limits<std::int64_t>::min();  // integers
    std::int64_t most = std::numeric_limits<std::int64_t>::max();
    std::size_t most_bytes = 0;  // blobs
};

// Every column of a fresh shop, table by table in the order of their first row; a column may have more
// than one row (one for each setting with a limit of its own).
std::span<const ColumnLimit> row_limits();

}  // namespace kilomark
