#include "commands/sales/invoice_input.h"

#include "commands/sales/record_fields.h"

namespace kilomark {

namespace {

InvoiceItemInput read_item(const json& value) {
    const json object = record_object(value, "InvoiceItemInput",
                                      {"productId", "title", "quantity", "unitPrice", "nextOdometer", "deduction"});
    const RecordFields r(object, "InvoiceItemInput");
    InvoiceItemInput item;
    item.product_id = r.optional_integer("productId");
    item.title = r.text_or("title", "");
    item.quantity = r.integer("quantity");
    item.unit_price = r.integer("unitPrice");
    item.next_odometer = r.optional_integer("nextOdometer");
    item.deduction = r.integer_or("deduction", 0);
    return item;
}

InvoicePaymentInput read_payment(const json& value) {
    const json object = record_object(value, "InvoicePaymentInput", {"accountId", "amount"});
    const RecordFields r(object, "InvoicePaymentInput");
    InvoicePaymentInput payment;
    payment.account_id = r.integer("accountId");
    payment.amount = r.integer("amount");
    return payment;
}

}  // namespace

InvoiceInput read_invoice_input(const json& value) {
    const json object = record_object(
        value, "InvoiceInput",
        {"kind", "partyId", "at", "items", "discountAmount", "payments", "note", "vehicleId", "odometer"});
    const RecordFields r(object, "InvoiceInput");
    InvoiceInput input;
    input.kind = r.text("kind");
    input.party_id = r.optional_integer("partyId");
    input.at = r.integer("at");
    input.items = r.list("items", read_item);
    input.discount_amount = r.integer_or("discountAmount", 0);
    input.payments = r.list_or_empty("payments", read_payment);
    input.note = r.text_or("note", "");
    input.vehicle_id = r.optional_integer("vehicleId");
    input.odometer = r.optional_integer("odometer");
    return input;
}

}  // namespace kilomark
