#pragma once
// The invoice form's record, as save_invoice receives it under `input`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "args/record_reader.h"
#include "base/json_args.h"

namespace kilomark {

struct InvoiceItemInput {
    std::optional<std::int64_t> product_id;  // none: a line typed by hand
    std::string title;                       // looked at only on a hand line
    std::int64_t quantity = 0;               // thousandths
    std::int64_t unit_price = 0;             // per whole unit
    std::optional<std::int64_t> next_odometer;
    std::int64_t deduction = 0;
};

struct InvoicePaymentInput {
    std::int64_t account_id = 0;
    std::int64_t amount = 0;
};

struct InvoiceInput {
    std::string kind;  // "sale" or "purchase"
    std::optional<std::int64_t> party_id;
    std::int64_t at = 0;
    std::vector<InvoiceItemInput> items;
    std::int64_t discount_amount = 0;
    std::vector<InvoicePaymentInput> payments;
    std::string note;
    std::optional<std::int64_t> vehicle_id;
    std::optional<std::int64_t> odometer;
};

// Each record is an object or an array of its values in key order. Failures throw ValueError.
InvoiceInput read_invoice_input(SentValue value);

}  // namespace kilomark
