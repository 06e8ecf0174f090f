#pragma once
// Every row of a file from outside held to what its writers keep: each reference leads to a row
// ("PRAGMA foreign_key_check"), each column has the type its schema declares and is within
// row_limits.h, each setting is one its own command would write, and each row meets the schema's
// CHECKs; one query a table, so that a file the program's own writers could never have made is refused
// before it is used.
#include <string>

#include "sqlite/connection.h"

namespace kilomark {

// The first row of `conn`'s file whose reference leads nowhere or that is outside the limits, as a
// Persian phrase naming the record, the row and what is wrong in the forms' words ("طرفحساب ردیف 3:
// نام طرفحساب حداکثر 200 نویسه است"); empty when every row is
// within them. The file must carry a shop's schema. SqliteError when a table cannot be read.
std::string first_row_out_of_limits(Connection& conn);

// Throws CommandError(refusal + ": " + that phrase), or CommandError(refusal + ": " + the database
// error) when the rows cannot be read.
void require_rows_within_limits(Connection& conn, const char* refusal);

}  // namespace kilomark
