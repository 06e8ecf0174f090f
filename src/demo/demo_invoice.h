#pragma once
// A demonstration invoice as the builder plans it, before it goes to the invoice store.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sqlite/connection.h"

namespace kilomark {

struct DemoLine {
    std::int64_t product_id = 0;
    std::int64_t quantity = 0;  // thousandths
    std::int64_t unit_price = 0;
    std::optional<std::int64_t> next_odometer;
    std::int64_t deduction = 0;
};

struct DemoPayment {
    std::int64_t account_id = 0;
    std::int64_t amount = 0;
};

struct DemoInvoice {
    std::string kind;  // "sale" or "purchase"
    std::optional<std::int64_t> party_id;
    std::int64_t at = 0;
    std::vector<DemoLine> lines;
    std::vector<DemoPayment> payments;
    std::optional<std::int64_t> vehicle_id;
    std::optional<std::int64_t> odometer;

    // A payment that comes out as 0 is left out, so the invoice stays owed in full.
    void pay(std::int64_t account_id, std::int64_t amount) {
        if (amount > 0) payments.push_back({account_id, amount});
    }
};

// Writes the invoice through the invoice store, with its own time as `now`; answers its id.
std::int64_t write_demo_invoice(Connection& conn, const DemoInvoice& invoice);

}  // namespace kilomark
