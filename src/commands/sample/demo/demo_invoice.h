#pragma once
// Demonstration invoices are the invoice store's own InvoiceInput records.
#include <cstdint>

#include "commands/sales/invoice_input.h"
#include "sqlite/connection.h"

namespace kilomark {

// A payment that comes out as 0 is left out, so the invoice stays owed in full.
void add_demo_payment(InvoiceInput& invoice, std::int64_t account_id, std::int64_t amount);

// A product line with no title (the store takes the product's own) and no next odometer.
void add_demo_line(InvoiceInput& invoice, std::int64_t product_id, std::int64_t quantity, std::int64_t unit_price,
                   std::int64_t deduction = 0);

// Writes the invoice through the invoice store, with its own time as `now`; answers its id.
std::int64_t write_demo_invoice(Connection& conn, const InvoiceInput& invoice);

}  // namespace kilomark
