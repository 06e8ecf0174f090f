#pragma once
// A product's buy_price is the unit cost of its latest active purchase; own_buy_price is what the user
// last typed, where the price goes back to when no purchase is left. Everything here runs on the
// caller's connection, inside the caller's transaction.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sqlite/connection.h"

namespace kilomark {

struct PurchaseCost {
    std::int64_t invoice_id;
    std::int64_t unit_cost;
};

// The line that gives the product its buy price: the latest active purchase by date, then the later
// invoice, then the last line, among lines that cost more than 0. CommandError on failure.
std::optional<PurchaseCost> last_purchase_cost(Connection& conn, std::int64_t product_id);
// CommandError on failure; looks neither at `active` nor at own_buy_price.
void update_buy_price(Connection& conn, std::int64_t product_id, std::int64_t price);
// SqliteError on failure, a missing product included; the caller words it.
std::int64_t read_own_buy_price(Connection& conn, std::int64_t product_id);
// The distinct product ids of the lines that name one, ascending.
std::vector<std::int64_t> collect_line_products(std::span<const std::optional<std::int64_t>> line_products);

}  // namespace kilomark
