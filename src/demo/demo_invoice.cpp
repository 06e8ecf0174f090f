/*
 * Copies a planned demo invoice into an InvoiceInput, line by line and payment by payment. It then
 * writes it through write_invoice, with the invoice's own time passed as now.
 */
#include "demo/demo_invoice.h"

#include "commands/sales/invoice_write.h"

namespace kilomark {

std::int64_t write_demo_invoice(Connection& conn, const DemoInvoice& invoice) {
    InvoiceInput input;
    input.kind = invoice.kind;
    input.party_id = invoice.party_id;
    input.at = invoice.at;
    for (const DemoLine& line : invoice.lines) {
        // Each item's second field is left as an empty string.
        input.items.push_back({line.product_id, "", line.quantity, line.unit_price, line.next_odometer, line.deduction});
    }
    for (const DemoPayment& payment : invoice.payments) input.payments.push_back({payment.account_id, payment.amount});
    input.vehicle_id = invoice.vehicle_id;
    input.odometer = invoice.odometer;
    return write_invoice(conn, input, invoice.at);
}

}  // namespace kilomark
