#pragma once
// A shop file with whole pages overwritten, as a failing disk or a stray write leaves it.
#include <filesystem>

#include "test_support.h"

namespace kilomark::testing {

inline constexpr int kDamagedProducts = 23;

// Adds kDamagedProducts products, folds the log into the file and overwrites three pages starting at the
// products table's first page with a fixed pattern; the file's header page stays whole.
void damage_product_pages(Shop& shop);

}  // namespace kilomark::testing
