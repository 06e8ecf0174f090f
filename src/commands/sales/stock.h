#pragma once
// Stock counts: the counted figure is stored as the difference from the current stock.
#include <cstdint>
#include <string_view>

#include "sqlite/connection.h"

namespace kilomark {

// Writes an 'adjust' movement of (counted - current stock), nothing when they are equal. Reads the
// stock and writes the difference inside its own write transaction ("BEGIN IMMEDIATE"), so no invoice
// can land between the two; the caller must not hold a transaction. CommandError on failure.
void record_stock_adjustment(Connection& conn, std::int64_t product_id, std::int64_t counted, std::string_view note,
                             std::int64_t at);

}  // namespace kilomark
