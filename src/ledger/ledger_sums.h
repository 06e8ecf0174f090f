#pragma once
// Balances and stock are never stored: they are sums over the rows that make them up. Each expression
// is spliced into other queries; the outer row must carry the alias named in its comment.
#include <cstdint>

#include "sqlite/connection.h"

namespace kilomark {

// Outer alias `p` (parties). Positive: the party owes the shop.
inline constexpr const char* party_balance_sql =
    "(p.opening_balance\n"
    "+ COALESCE((SELECT SUM(CASE WHEN i.kind='sale' THEN i.total_amount ELSE -i.total_amount END)\n"
    "FROM invoices i WHERE i.party_id=p.id AND i.status='active'), 0)\n"
    "+ COALESCE((SELECT SUM(CASE WHEN t.kind='payment' THEN t.amount ELSE -t.amount END)\n"
    "FROM transactions t WHERE t.party_id=p.id AND t.kind IN ('receipt','payment') AND t.paid=1), 0)\n"
    "+ COALESCE((SELECT SUM(CASE WHEN c.kind='issued' THEN c.amount ELSE -c.amount END)\n"
    "FROM cheques c WHERE c.party_id=p.id AND c.status='pending'), 0))";

// Outer alias `a` (accounts).
inline constexpr const char* account_balance_sql =
    "(a.opening_balance\n"
    "+ COALESCE((SELECT SUM(CASE WHEN t.kind IN ('income','receipt') THEN t.amount ELSE -t.amount END)\n"
    "FROM transactions t WHERE t.account_id=a.id AND t.paid=1), 0)\n"
    "+ COALESCE((SELECT SUM(t.amount) FROM transactions t\n"
    "WHERE t.to_account_id=a.id AND t.kind='transfer' AND t.paid=1), 0))";

// Outer alias `pr` (products); thousandths.
inline constexpr const char* product_stock_sql =
    "COALESCE((SELECT SUM(m.quantity) FROM stock_movements m WHERE m.product_id=pr.id), 0)";

// Single-row reads on the caller's connection (inside its transaction, if any). CommandError on failure.
std::int64_t party_balance(Connection& conn, std::int64_t party_id);
std::int64_t account_balance(Connection& conn, std::int64_t account_id);
std::int64_t product_stock(Connection& conn, std::int64_t product_id);

// a + b, held at the largest (or smallest) 64-bit value instead of overflowing; for sums added up in code.
std::int64_t saturating_add(std::int64_t a, std::int64_t b);

}  // namespace kilomark
