#pragma once
// Monthly expenses entered ahead and the payment of due expenses. Failures: CommandError.
#include <cstdint>
#include <span>

#include "commands/books/transaction_record.h"

namespace kilomark::books {

// Writes one expense row per date, in the order given, all sharing the first row's id as series_id.
// Rows dated up to 12 hours after `now` keep the sent `paid`; later ones are stored unpaid.
// Opens its own write transaction: never call it inside another one. Answers the number of rows.
std::int64_t insert_expense_series(Connection& conn, const Transaction& row, std::span<const std::int64_t> dates,
                                   std::int64_t now);
// Marks an unpaid expense paid from an active account on the date `at`. One statement, no transaction.
void record_expense_payment(Connection& conn, std::int64_t id, std::int64_t account_id, std::int64_t at,
                            std::int64_t now);

}  // namespace kilomark::books
