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

// The same against the schema the migrations build up to `version`.
std::string schema_difference(Connection& conn, std::int64_t version);

// Throws CommandError(refusal + ": " + the difference) when the schema differs, and
// CommandError(refusal + ": " + the database error) when it cannot be read.
void require_shop_schema(Connection& conn, const char* refusal);

// The same against the schema of the version the file records, before any migration runs on it: a
// migration updates the shop's rows, and a trigger an old file brought would run on every one. A file
// that records no version must hold nothing; a newer file is left to the migrations' own refusal.
void require_schema_of_its_version(Connection& conn, const char* refusal);

}  // namespace kilomark
