/*
 * Plays the demo shop's simulated days from kDemoFirstDay down to 0. Each day first restocks from
 * three suppliers, then writes that day's sales, then runs its money events with one settlement
 * schedule carried across days. Plans read live stock through a StockOf that queries the
 * connection, so each plan sees every invoice written before it.
 */
#include "commands/sample/demo/demo_history.h"

#include "commands/sample/demo/demo_money.h"
#include "commands/sample/demo/demo_plans.h"
#include "ledger/ledger_sums.h"

namespace kilomark {

namespace {

// The first opening purchase lies 57,000 s before the base time of day 44.
constexpr std::int64_t kOpeningPurchaseAge = 3'858'600;
constexpr std::int64_t kRestockLead = 45'000;  // before the day's base time
constexpr std::int64_t kPurchaseGap = 1'500;   // between two suppliers' purchases

void purchase(Connection& conn, const DemoShop& shop, int supplier, std::int64_t at, const DemoPurchaseItems& items,
              std::int64_t percent) {
    const auto invoice = plan_demo_purchase(shop, shop.supplier(supplier), shop.bank_id, at, items, percent);
    if (invoice) write_demo_invoice(conn, *invoice);
}

// Purchases happen only on the first day, with percent 60, 60 and 100 for suppliers 1 to 3, and on
// days 30, 18 and 7 at 50. Example: on day 18 they fall 45,000, 43,500 and 42,000 s before the
// day's base time.
void stock_up(Connection& conn, const DemoShop& shop, int day, const StockOf& stock) {
    for (int k = 1; k <= 3; ++k) {
        const std::int64_t gap = (k - 1) * kPurchaseGap;
        if (day == kDemoFirstDay) {
            purchase(conn, shop, k, shop.now - kOpeningPurchaseAge + gap, demo_opening_items(k), k == 3 ? 100 : 60);
        } else if (day == 30 || day == 18 || day == 7) {
            purchase(conn, shop, k, demo_base_time(shop.now, day) - kRestockLead + gap, demo_restock_items(shop, k, stock), 50);
        }
    }
}

}  // namespace

void write_demo_history(Connection& conn, DemoShop& shop) {
    const StockOf stock = [&conn](std::int64_t product_id) { return product_stock(conn, product_id); };
    DemoSettlementSchedule schedule;
    for (int day = kDemoFirstDay; day >= 0; --day) {
        stock_up(conn, shop, day, stock);
        // The first day always has two sales. Later days have 2 plus shop.main.below(4), drawn
        // afresh each day.
        const int sales = day == kDemoFirstDay ? 2 : static_cast<int>(shop.main.below(4)) + 2;
        for (int i = 0; i < sales; ++i) {
            if (const auto sale = plan_demo_sale(shop, day, i, sales, stock)) write_demo_invoice(conn, *sale);
        }
        run_demo_day(conn, shop, day, schedule);
    }
}

}  // namespace kilomark
