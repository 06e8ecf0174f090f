#pragma once
// Writing a sale or purchase invoice: the one way an invoice comes into being.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/sales/invoice_input.h"
#include "sqlite/connection.h"

namespace kilomark {

// Checks the whole input, then writes the invoice, its lines, the stock movements of its counted
// products, the buy prices a purchase sets, its payment rows, and (a sale for a vehicle) removes the
// vehicle's open invoice. Opens its own write transaction ("BEGIN IMMEDIATE"), so the caller must not
// hold one. `now` bounds the date and stamps created_at. Answers the new id; CommandError otherwise,
// with nothing stored.
std::int64_t write_invoice(Connection& conn, const InvoiceInput& input, std::int64_t now);

// An active product as an invoice line copies it.
struct InvoiceProduct {
    std::string name;
    std::string unit;
    std::int64_t buy_price = 0;
    bool track_stock = false;
    std::string code;
    std::string service_name;
};
// None for a missing or deactivated product; SqliteError on failure.
std::optional<InvoiceProduct> read_invoice_product(Connection& conn, std::int64_t product_id);

// The next number of a kind; cancelled invoices count, so no number is given twice. SqliteError on failure.
std::int64_t next_invoice_number(Connection& conn, std::string_view kind);

}  // namespace kilomark
