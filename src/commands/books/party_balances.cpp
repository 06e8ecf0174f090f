/*
 * Sums each party's invoice, money-row and pending-cheque amounts in three scans for whole lists.
 * summed_party_sums builds the per-party totals, and summed_balance adds them to an opening
 * balance. Each returns nullopt where the exact integer result cannot be produced in code.
 */
#include "commands/books/party_balances.h"

#include "sqlite/column_reads.h"

namespace kilomark::books {

namespace {

// The same rows and signs as the three sub-queries of party_balance_sql.
constexpr const char* kInvoiceAmounts =
    "SELECT i.party_id, CASE WHEN i.kind='sale' THEN i.total_amount ELSE -i.total_amount END\n"
    "FROM invoices i WHERE i.status='active' AND i.party_id IS NOT NULL";
constexpr const char* kMoneyAmounts =
    "SELECT t.party_id, CASE WHEN t.kind='payment' THEN t.amount ELSE -t.amount END\n"
    "FROM transactions t WHERE t.kind IN ('receipt','payment') AND t.paid=1 AND t.party_id IS NOT NULL";
constexpr const char* kChequeAmounts =
    "SELECT c.party_id, CASE WHEN c.kind='issued' THEN c.amount ELSE -c.amount END\n"
    "FROM cheques c WHERE c.status='pending' AND c.party_id IS NOT NULL";

// Adds one scan into `field` of each party; false when a value is not an integer or a sum overflows.
bool add_scan(Connection& conn, const char* sql, std::int64_t PartySums::*field, PartySumsById& sums) {
    auto stmt = conn.prepare(sql);
    while (stmt.step()) {
        const auto value = integer_column_or_none(stmt, 1);
        // A NULL amount is skipped; any other non-integer amount, such as a real or text, refuses
        // the whole result.
        if (!value && null_column(stmt, 1)) continue;  // SUM skips NULLs
        const auto party_id = integer_column_or_none(stmt, 0);
        // A party id that is not an integer refuses the whole result, so the caller falls back to
        // the SQL expression.
        if (!party_id || !value) return false;
        PartySums& party = sums[*party_id];
        party.known = true;
        // Example: two sales of INT64_MAX overflow on the second addition, and the scan refuses.
        if (__builtin_add_overflow(party.*field, *value, &(party.*field))) return false;
    }
    return true;
}

}  // namespace

std::optional<PartySumsById> summed_party_sums(Connection& conn) {
    PartySumsById sums;
    // The || chain stops at the first refused scan, so a later scan is not run after a refusal.
    if (!add_scan(conn, kInvoiceAmounts, &PartySums::invoices, sums) ||
        !add_scan(conn, kMoneyAmounts, &PartySums::money, sums) ||
        !add_scan(conn, kChequeAmounts, &PartySums::cheques, sums)) {
        return std::nullopt;
    }
    return sums;
}

std::optional<std::int64_t> summed_balance(std::int64_t opening, const PartySumsById& sums, std::int64_t party_id) {
    const PartySums* found = sums.find(party_id);
    // A party with no summed rows keeps its opening balance, each of its three sums being 0.
    if (!found) return opening;
    std::int64_t balance = opening;
    // The parts are added in a fixed order, so an overflow is caught at the step where it happens;
    // example: opening 100, invoices 500, money -200, cheques 0 gives 400.
    for (const std::int64_t part : {found->invoices, found->money, found->cheques}) {
        if (__builtin_add_overflow(balance, part, &balance)) return std::nullopt;
    }
    return balance;
}

}  // namespace kilomark::books
