#pragma once
// One small JPEG picture per product, kept in the database so that a backup carries it.
#include <cstdint>

#include "ledger/input_checks.h"
#include "sqlite/connection.h"

namespace kilomark {

// Removes the product's picture, if any. CommandError on failure.
void remove_product_image(Connection& conn, std::int64_t product_id);

}  // namespace kilomark
