#pragma once
// A shop's file must carry exactly the schema the migrations build: the same tables with the same
// columns and constraints, the same indexes, and nothing else. A file brought in from outside (a
// restored backup, a reopened sample shop, a shop file replaced behind the program's back) could
// otherwise carry a trigger or a view that changes what every later command writes.
#include <string>

#include "sqlite/connection.h"

namespace kilomark {

// The first way the schema of `conn` differs from a freshly prepared shop's, as a Persian phrase
// ("تریگر «t» اضافه است"); empty when it is the same. SqliteError when the schema cannot be read.
std::string schema_difference(Connection& conn);

// Throws CommandError(refusal + ": " + the difference) when the schema differs, and
// CommandError(refusal + ": " + the database error) when it cannot be read.
void require_shop_schema(Connection& conn, const char* refusal);

}  // namespace kilomark
