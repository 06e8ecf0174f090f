#pragma once
// The CHECK constraints a table's CREATE TABLE statement declares, read from the statement as SQLite
// keeps it in sqlite_schema: a file's rows can then be held to them on any connection, a read-only one
// included (where SQLite's own integrity check leaves them out).
#include <string>
#include <string_view>
#include <vector>

namespace kilomark {

struct DeclaredCheck {
    std::string column;      // the column whose definition declares it; empty for a table constraint
    std::string expression;  // the SQL between the CHECK's brackets
};

std::vector<DeclaredCheck> declared_checks(std::string_view create_table);

}  // namespace kilomark
