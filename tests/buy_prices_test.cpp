/*
 * Checks that collect_line_products gives distinct product ids sorted ascending, skipping empty
 * lines, and nothing for no lines.
 */
#include <gtest/gtest.h>

#include "commands/sales/buy_prices.h"

namespace kilomark {
namespace {

TEST(BuyPrices, LineProductsSortedOnceWithoutHandLines) {
    const std::vector<std::optional<std::int64_t>> lines = {7, 3, 7, std::nullopt};
    EXPECT_EQ(collect_line_products(lines), (std::vector<std::int64_t>{3, 7}));
    EXPECT_TRUE(collect_line_products({}).empty());
}

}  // namespace
}  // namespace kilomark
