/*
 * Parses the invoice form's record into InvoiceInput, with its items and payments, each read by a
 * RecordReader bound to its own key list. An object is read by key. An array is read by position
 * in that list, and trailing values may be left out. Required keys are quantity and unitPrice on
 * an item, accountId and amount on a payment, and kind, at and items on the invoice. Other keys
 * fall back to none, empty text, zero or an empty list.
 */
#include "commands/sales/invoice_input.h"

#include <array>

#include "args/args.h"

namespace kilomark {

namespace {

// An array form may leave out trailing keys, which then read as absent.
constexpr auto kArrayLength = RecordReader::ArrayLength::leading_keys;
// The order of these keys is also the position of each value in an array form, so reordering them
// changes how arrays are read.
constexpr std::array<const char*, 6> kItemKeys = {"productId", "title", "quantity", "unitPrice", "nextOdometer",
                                                  "deduction"};
constexpr std::array<const char*, 2> kPaymentKeys = {"accountId", "amount"};
constexpr std::array<const char*, 9> kInvoiceKeys = {"kind",     "partyId", "at",        "items",   "discountAmount",
                                                     "payments", "note",    "vehicleId", "odometer"};

// Example: the array [5, "", 2000, 150] gives product 5 at quantity 2000 (two units) and price
// 150, with no next odometer and deduction 0.
InvoiceItemInput read_item(SentValue value) {
    const RecordReader r(value, "InvoiceItemInput", kItemKeys, kArrayLength);
    InvoiceItemInput item;
    item.product_id = r.optional_integer("productId");
    item.title = r.text_or("title", "");
    item.quantity = r.integer("quantity");
    item.unit_price = r.integer("unitPrice");
    item.next_odometer = r.optional_integer("nextOdometer");
    item.deduction = r.integer_or("deduction", 0);
    return item;
}

InvoicePaymentInput read_payment(SentValue value) {
    const RecordReader r(value, "InvoicePaymentInput", kPaymentKeys, kArrayLength);
    InvoicePaymentInput payment;
    payment.account_id = r.integer("accountId");
    payment.amount = r.integer("amount");
    return payment;
}

}  // namespace

InvoiceInput read_invoice_input(SentValue value) {
    const RecordReader r(value, "InvoiceInput", kInvoiceKeys, kArrayLength);
    InvoiceInput input;
    input.kind = r.text("kind");
    input.party_id = r.optional_integer("partyId");
    input.at = r.integer("at");
    // Items must be present, while payments may be absent and then read as an empty list.
    input.items = r.list("items", read_item);
    input.discount_amount = r.integer_or("discountAmount", 0);
    input.payments = r.list_or_empty("payments", read_payment);
    input.note = r.text_or("note", "");
    input.vehicle_id = r.optional_integer("vehicleId");
    input.odometer = r.optional_integer("odometer");
    return input;
}

}  // namespace kilomark
