#pragma once
// One small JPEG picture per product, kept in the database so that a backup carries it.
#include <cstdint>

#include "sqlite/connection.h"

namespace kilomark {

inline constexpr std::size_t kLargestProductImage = 524'288;  // 512 KiB

// Removes the product's picture, if any. CommandError on failure.
void remove_product_image(Connection& conn, std::int64_t product_id);

}  // namespace kilomark
