/*
 * Invoice-line arithmetic in 128-bit intermediates: line amounts from thousandths times unit
 * price, their saturating sum, and a purchase line's cost per whole unit.
 */
#include "commands/sales/invoice_amounts.h"

#include <string>

#include "base/command_error.h"
#include "ledger/input_checks.h"
#include "ledger/ledger_sums.h"

namespace kilomark {

namespace {

using Wide = __int128;

bool fits(Wide value) { return value >= INT64_MIN && value <= INT64_MAX; }

}  // namespace

std::int64_t line_amount(std::int64_t quantity, std::int64_t unit_price) {
    const Wide amount = (static_cast<Wide>(quantity) * unit_price + 500) / 1000;
    return fits(amount) ? static_cast<std::int64_t>(amount) : kLargestAmount;
}

std::int64_t sum_line_amounts(std::span<const std::pair<std::int64_t, std::int64_t>> lines) {
    std::int64_t sum = 0;
    for (const auto& [unit_price, quantity] : lines) sum = saturating_add(sum, line_amount(quantity, unit_price));
    return sum;
}

std::int64_t purchase_unit_cost(const PurchaseLineFigures& line, const PurchaseInvoiceFigures& invoice) {
    Wide base = line.unit_price;
    if (line.deduction != 0) {
        // The net line total per whole unit, rounded half up: a line total of 1000 over quantity
        // 3000 gives (2000000 + 3000) / 6000 = 333.
        base = (static_cast<Wide>(line.line_total) * 2000 + line.quantity) / (static_cast<Wide>(2) * line.quantity);
    }
    if (invoice.discount != 0 && invoice.items_amount != 0) {
        // base scaled by total over items_amount, rounded half up: 333 with total 900 and items
        // 1000 gives (599400 + 1000) / 2000 = 300. A share that does not fit 64 bits leaves the
        // cost at base.
        const Wide shared = (base * 2 * invoice.total + invoice.items_amount) / (static_cast<Wide>(2) * invoice.items_amount);
        if (fits(shared)) return static_cast<std::int64_t>(shared);
    }
    return fits(base) ? static_cast<std::int64_t>(base) : kLargestAmount;
}

std::int64_t check_odometer(std::int64_t value, std::string_view label, std::int64_t most) {
    if (value < 0 || value > most) throw CommandError(std::string(label) + " نامعتبر است");
    return value;
}

}  // namespace kilomark
