#pragma once
// Fills an empty, freshly prepared database with the sample shop's demonstration records.
#include <cstdint>

#include "sqlite/connection.h"

namespace kilomark {

// Rows of each table after the build, inactive and cancelled rows included.
struct DemoDataSummary {
    std::int64_t parties = 0;
    std::int64_t products = 0;
    std::int64_t invoices = 0;
    std::int64_t transactions = 0;
    std::int64_t cheques = 0;
};

// Every date is an offset from `now`, and every choice comes from fixed seeds, so the same `now` gives
// the same records. Stops at the first failure (CommandError); what was written stays in the file.
DemoDataSummary load_demo_data(Connection& conn, std::int64_t now);

}  // namespace kilomark
