#pragma once
// Reading the rows of the books' lists. A column read refuses a value of another SQLite type than the
// column's (NULL included, unless the read is optional) with SqliteError; the list reports any failure
// under its own message and answers no partial list.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_error.h"
#include "sqlite/connection.h"

namespace kilomark::books {

std::int64_t integer_column(const Statement& stmt, int column);
std::optional<std::int64_t> optional_integer_column(const Statement& stmt, int column);
std::string text_column(const Statement& stmt, int column);
std::optional<std::string> optional_text_column(const Statement& stmt, int column);
// An integer; 0 is false, any other value true.
bool boolean_column(const Statement& stmt, int column);

// Runs `sql` with `values` bound as ?1, ?2, ... and maps every row with `read`; any failure becomes
// CommandError(format_db_error(failure, ...)).
template <typename Read>
auto read_rows(Connection& conn, const char* failure, std::string_view sql, std::initializer_list<std::int64_t> values,
               Read&& read) {
    return with_db_error(failure, [&] {
        auto stmt = conn.prepare(sql);
        int index = 0;
        for (const std::int64_t value : values) stmt.bind(++index, value);
        std::vector<decltype(read(stmt))> rows;
        while (stmt.step()) rows.push_back(read(stmt));
        return rows;
    });
}

}  // namespace kilomark::books
