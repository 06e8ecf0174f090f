/*
 * Reads and writes a product's buy price on the caller's connection. last_purchase_cost finds the
 * active purchase line that sets the price, update_buy_price stores a price, and
 * read_own_buy_price gives the fallback. The first two wrap database failures in their own
 * message; read_own_buy_price leaves them to the caller.
 */
#include "commands/sales/buy_prices.h"

#include <algorithm>

#include "base/command_error.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

// Only lines of active purchases with a positive unit cost count; ties on date go to the higher
// invoice id, then the higher line id.
constexpr const char* kLastPurchaseCost =
    "SELECT x.invoice_id, x.unit_cost FROM invoice_items x JOIN invoices i ON i.id=x.invoice_id"
    " WHERE x.product_id=?1 AND i.kind='purchase' AND i.status='active' AND x.unit_cost>0"
    " ORDER BY i.at DESC, i.id DESC, x.id DESC LIMIT 1";
constexpr const char* kUpdateBuyPrice = "UPDATE products SET buy_price=?1 WHERE id=?2";
constexpr const char* kReadOwnBuyPrice = "SELECT own_buy_price FROM products WHERE id=?1";

}  // namespace

std::optional<PurchaseCost> last_purchase_cost(Connection& conn, std::int64_t product_id) {
    return with_db_error("خواندن قیمت خرید ناموفق بود", [&]() -> std::optional<PurchaseCost> {
        auto stmt = conn.prepare(kLastPurchaseCost);
        stmt.bind(1, product_id);
        if (!stmt.step()) return std::nullopt;
        return PurchaseCost{integer_column(stmt, 0), integer_column(stmt, 1)};
    });
}

void update_buy_price(Connection& conn, std::int64_t product_id, std::int64_t price) {
    with_db_error("ذخیره قیمت خرید ناموفق بود", [&] { conn.run(kUpdateBuyPrice, price, product_id); });
}

std::int64_t read_own_buy_price(Connection& conn, std::int64_t product_id) {
    auto stmt = conn.prepare(kReadOwnBuyPrice);
    stmt.bind(1, product_id);
    stmt.step_row();
    return integer_column(stmt, 0);
}

std::vector<std::int64_t> collect_line_products(std::span<const std::optional<std::int64_t>> line_products) {
    std::vector<std::int64_t> ids;
    for (const auto& id : line_products) {
        if (id) ids.push_back(*id);
    }
    // Sorting first lets unique remove every duplicate: lines naming 5, none, 3 and 5 give 3, 5.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace kilomark
