#pragma once
// A party's statement: every row behind its balance, in date order, with the balance after each row.
// It counts exactly what party_balance_sql counts, so the last balance equals the party's balance.
#include <cstdint>
#include <string>

#include "sqlite/connection.h"

namespace kilomark::books {

// The statement of any party, deactivated ones included, as a JSON array of rows {at, kind (opening,
// sale, purchase, receipt, payment, cheque_received, cheque_issued), refId (null for the opening row),
// number, title, amount (positive raises what the party owes the shop), balance (running sum of amount)}.
// Failures: CommandError.
std::string party_statement_json(Connection& conn, std::int64_t party_id);

}  // namespace kilomark::books
