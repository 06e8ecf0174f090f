/*
 * Fills an InvoiceInput for the demo and stores it through write_invoice, stamped with the
 * invoice's own `at` time. A payment of 0 or less is left out.
 */
#include "commands/sample/demo/demo_invoice.h"

#include "commands/sales/invoice_write.h"

namespace kilomark {

void add_demo_payment(InvoiceInput& invoice, std::int64_t account_id, std::int64_t amount) {
    if (amount > 0) invoice.payments.push_back({account_id, amount});
}

void add_demo_line(InvoiceInput& invoice, std::int64_t product_id, std::int64_t quantity, std::int64_t unit_price,
                   std::int64_t deduction) {
    invoice.items.push_back({product_id, "", quantity, unit_price, std::nullopt, deduction});
}

std::int64_t write_demo_invoice(Connection& conn, const InvoiceInput& invoice) {
    return write_invoice(conn, invoice, invoice.at);
}

}  // namespace kilomark
