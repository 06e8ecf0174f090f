#pragma once
// Party balances for whole lists: three ordered scans (invoices, money rows, cheques) summed in code
// instead of three look-ups per party. The numbers are those of party_balance_sql.
#include <cstdint>
#include <optional>

#include "records/by_id.h"
#include "sqlite/connection.h"

namespace kilomark::books {

// What each party's invoices, receipts/payments and pending cheques add to its opening balance, as
// the three sums of party_balance_sql, per party id (absent: 0 each).
struct PartySums {
    std::int64_t invoices = 0;
    std::int64_t money = 0;
    std::int64_t cheques = 0;
    bool known = false;  // a row of the party was summed
};
using PartySumsById = ById<PartySums>;

// nullopt when a value is not an integer or a sum leaves 64 bits: only SQLite's own expression then
// answers as the definition does.
std::optional<PartySumsById> summed_party_sums(Connection& conn);

// opening + the three sums in the expression's order; nullopt when an addition leaves 64 bits (SQLite
// would answer a real number there).
std::optional<std::int64_t> summed_balance(std::int64_t opening, const PartySumsById& sums, std::int64_t party_id);

}  // namespace kilomark::books
