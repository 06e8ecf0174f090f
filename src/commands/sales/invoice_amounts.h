#pragma once
// The arithmetic of invoice lines. Quantities are thousandths, prices are per whole unit; every
// intermediate is 128 bits wide, and a result that does not fit 64 bits is held at the largest value.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace kilomark {

inline constexpr std::int64_t kLargestAmount = INT64_MAX;

// (quantity x unit price + 500) / 1000: 1500 at 333 gives 500, 1 at 499 gives 0, 1 at 500 gives 1.
std::int64_t line_amount(std::int64_t quantity, std::int64_t unit_price);

// The plain sum of the line amounts of (unit price, quantity) pairs, held at the largest value.
std::int64_t sum_line_amounts(std::span<const std::pair<std::int64_t, std::int64_t>> lines);

// What one whole unit of a purchase line cost the shop: net of the line's deduction, then carrying its
// share of the invoice discount, each step rounded half up.
struct PurchaseLineFigures {
    std::int64_t quantity;
    std::int64_t unit_price;
    std::int64_t deduction;
    std::int64_t line_total;  // amount - deduction
};
struct PurchaseInvoiceFigures {
    std::int64_t items_amount;
    std::int64_t discount;
    std::int64_t total;  // items_amount - discount
};
std::int64_t purchase_unit_cost(const PurchaseLineFigures& line, const PurchaseInvoiceFigures& invoice);

// Accepts 0 to `most` (a reading: max_kilometres; a next-service kilometre: max_next_kilometre); every
// negative value is refused too. The refusal is label + " نامعتبر است".
std::int64_t check_odometer(std::int64_t value, std::string_view label, std::int64_t most);

}  // namespace kilomark
