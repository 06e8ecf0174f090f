#pragma once
// How a pending cheque ends and is undone: clearing writes its money row into an account, bouncing
// records that it came back unpaid, reopening removes the money row and makes it pending again.
// Failures: CommandError; a refused or failed operation leaves the cheque and its money rows as they were.
#include <cstdint>

#include "sqlite/connection.h"

namespace kilomark::books {

// Writes the cheque's money row (receipt or payment with a party, income or expense without) dated `at`
// into the account and marks the cheque cleared. Opens its own write transaction: never call it inside
// another one.
void record_cheque_clearing(Connection& conn, std::int64_t id, std::int64_t account_id, std::int64_t at,
                            std::int64_t now);
// Marks a pending cheque bounced at `now`. One statement, no transaction.
void record_cheque_bounce(Connection& conn, std::int64_t id, std::int64_t now);
// Deletes the money rows of a cleared or bounced cheque and makes it pending. Opens its own write
// transaction: never call it inside another one.
void record_cheque_reopening(Connection& conn, std::int64_t id);

}  // namespace kilomark::books
