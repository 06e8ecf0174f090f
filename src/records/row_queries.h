#pragma once
// The list queries built on the checked column reads: any failure is answered as
// CommandError(failure + ": " + SQLite's text), never a partial list.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/command_error.h"
#include "base/json_args.h"
#include "sqlite/column_reads.h"

namespace kilomark {

// Runs `sql` with `values` bound as ?1, ?2, ... and maps every row with `read` into a vector.
template <typename Read>
auto read_rows(Connection& conn, const char* failure, std::string_view sql, Read&& read,
               std::initializer_list<std::int64_t> values = {}) {
    return with_db_error(failure, [&] {
        auto stmt = conn.prepare(sql);
        int index = 0;
        for (const std::int64_t value : values) stmt.bind(++index, value);
        std::vector<decltype(read(stmt))> rows;
        while (stmt.step()) rows.push_back(read(stmt));
        return rows;
    });
}

// Runs `sql` with `params` bound as ?1, ?2, ... and answers every row through `read` as a JSON array.
template <typename Read, typename... Params>
ordered_json json_rows(Connection& conn, const char* failure, std::string_view sql, Read&& read,
                       const Params&... params) {
    return with_db_error(failure, [&] {
        auto stmt = conn.prepare(sql);
        stmt.bind_all(params...);
        ordered_json rows = ordered_json::array();
        while (stmt.step()) rows.push_back(read(stmt));
        return rows;
    });
}

}  // namespace kilomark
