#pragma once
// Typed column reads for the row readers: a value whose storage type does not match the read (a NULL
// where the read takes no NULL included) fails the row with SqliteError, so the caller answers it as
// a failed read instead of handing on a made-up 0 or empty text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "command_error.h"
#include "json_args.h"
#include "sqlite/connection.h"

namespace kilomark {

std::int64_t int_column(const Statement& stmt, int column);
std::optional<std::int64_t> optional_int_column(const Statement& stmt, int column);
std::string text_column(const Statement& stmt, int column);
std::optional<std::string> optional_text_column(const Statement& stmt, int column);

// Runs a query with its parameters bound as ?1, ?2, ... and answers every row through `read` as a JSON
// array; any failure is CommandError(failure + ": " + SQLite's text).
template <typename Read, typename... Params>
ordered_json json_rows(Connection& conn, std::string_view sql, const char* failure, Read&& read,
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
