#pragma once
// A whole database file as text, table by table, row by row, for comparing two files.
#include <set>
#include <string>

#include "sqlite/connection.h"

namespace kilomark::testing {

// Every table in name order, every row in rowid order, every value with its type. Columns named
// "table.column" in `skip` are left out (values taken from the clock).
std::string dump_database(Connection& conn, const std::set<std::string>& skip = {});

}  // namespace kilomark::testing
