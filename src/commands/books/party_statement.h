#pragma once
// A party's statement: every row behind its balance, in date order, with the balance after each row.
// It counts exactly what party_balance_sql counts, so the last balance equals the party's balance.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json_args.h"
#include "sqlite/connection.h"

namespace kilomark::books {

struct StatementRow {
    std::int64_t at = 0;
    std::string kind;  // opening, sale, purchase, receipt, payment, cheque_received, cheque_issued
    std::optional<std::int64_t> ref_id;  // none for the opening row
    std::string number;
    std::string title;
    std::int64_t amount = 0;   // positive raises what the party owes the shop
    std::int64_t balance = 0;  // running sum of amount up to this row
};

// Columns: at, kind, id, number, title, amount (the seventh, the source, only orders the rows).
StatementRow read_statement_row(const Statement& stmt);
ordered_json to_json(const StatementRow& row);

// The statement of any party, deactivated ones included. Failures: CommandError.
std::vector<StatementRow> party_statement(Connection& conn, std::int64_t party_id);

}  // namespace kilomark::books
