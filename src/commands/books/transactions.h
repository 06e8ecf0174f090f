#pragma once
// Store operations on money rows, for the commands, the monthly expenses and the sample-shop builder.
// Failures: CommandError. None opens a transaction, so a caller's open transaction holds their writes.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "commands/books/transaction_record.h"

namespace kilomark::books {

// Validates a money row by its kind's rules and inserts it (no id) or edits it; answers its id. `now`
// bounds the date and stamps created_at on insert. Nothing is written before every check has passed.
std::int64_t write_transaction(Connection& conn, const Transaction& row, std::int64_t now);
// The guard of every edit and deletion: refuses invoice payments, cheque clearings and rows that name a
// deactivated account or party; answers the stored kind.
std::string check_transaction_editable(Connection& conn, std::int64_t id);
// The money rows with their names as a JSON array, each as write_transaction_row writes it; `tail` follows "WHERE "
// and binds `values` as ?1, ?2, ...
std::string transaction_list_json(Connection& conn, std::string_view tail, std::initializer_list<std::int64_t> values);
// Deletes one row, or with `following` that row and every later row of its series.
void remove_transaction(Connection& conn, std::int64_t id, bool following);

}  // namespace kilomark::books
