#pragma once
// The rules that turn draws and stock into the invoices of the simulated days. Nothing here writes;
// stock is read through the function the caller passes.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "commands/sample/demo/demo_invoice.h"
#include "commands/sample/demo/demo_shop.h"

namespace kilomark {

// A product's stock in thousandths, by product id.
using StockOf = std::function<std::int64_t(std::int64_t product_id)>;

// Thousandths sold in one line: 2 to 8 litres in half litres by the litre, else 2 units when v mod 6 = 0.
std::int64_t demo_sale_quantity(std::uint32_t v, bool by_litre);

// Half a litre's worth, rounded down to 1000, off a single oil can on every third (row, day, sale).
std::int64_t demo_line_deduction(const DemoProductRow& row, std::int64_t quantity, int row_index, int day, int sale);

// The payments of a paid sale (u from 0 to 8).
void demo_pay_sale(InvoiceInput& sale, std::uint32_t u, std::int64_t total, std::int64_t cash_id, std::int64_t card_id);

// The index in the vehicle table of the vehicle that r (0 to 2227) picks, by kilometres per day.
std::size_t demo_weighted_vehicle(std::uint32_t r);

// Sale i of the n sales of day d. No value when no product line could be taken; then no further draw
// was made for it.
std::optional<InvoiceInput> plan_demo_sale(DemoShop& shop, int day, int sale, int count, const StockOf& stock);

// (product row index, whole units)
using DemoPurchaseItems = std::vector<std::pair<int, std::int64_t>>;

// A purchase at buy prices, with `percent` of its total, rounded down to 100,000, paid from the account.
std::optional<InvoiceInput> plan_demo_purchase(const DemoShop& shop, std::int64_t supplier_id, std::int64_t account_id,
                                              std::int64_t at, const DemoPurchaseItems& items, std::int64_t percent);

// Every product of supplier k (from 1) to its target stock.
DemoPurchaseItems demo_opening_items(int supplier);
// The products of supplier k under 60 % of their target, each topped up to the target.
DemoPurchaseItems demo_restock_items(const DemoShop& shop, int supplier, const StockOf& stock);

}  // namespace kilomark
