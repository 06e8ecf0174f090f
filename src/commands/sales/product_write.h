#pragma once
// Saving a product: the one writer of products rows apart from deletion and the buy-price upkeep.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/sales/product_record.h"
#include "sqlite/connection.h"

namespace kilomark {

// Checks and inserts or edits a product; a new tracked product with stock gets its opening movement.
// Opens its own write transaction ("BEGIN IMMEDIATE"), so the caller must not hold one. `now` stamps a
// new product's created_at and opening movement. Answers the id; CommandError otherwise, nothing stored.
std::int64_t write_product(Connection& conn, const Product& product, std::int64_t now);

// The code to store: the typed code trimmed (at most 20 characters, held by no other active product),
// or, when empty, the next numeric code. Runs inside write_product's transaction. CommandError.
std::string resolve_product_code(Connection& conn, std::string_view typed, std::optional<std::int64_t> product_id);

}  // namespace kilomark
