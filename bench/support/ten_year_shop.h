#pragma once
// A deterministic ten-year workshop for the benchmarks: about 120 000 invoices with 480 000 lines,
// 30 000 vehicles, 20 000 parties, 3 000 products with 500 000 stock movements, 200 000 money rows,
// 5 000 cheques and 300 open invoices at scale 1. Rows are written with SQL that leaves exactly what
// the program's own writers leave: stock never below zero, balances as sums, invoice numbers in order,
// buy prices from the last purchase, odometers rising per vehicle.
#include <cstdint>
#include <filesystem>

namespace kilomark::bench {

// The clock the generated shop ends at: noon of the day the benchmark runs (local time), so today's and
// this month's pages show a working day's records. Every date lies in the ten years before it; the shop
// is the same on every day but for its dates, all moved by whole days.
std::int64_t shop_now();

struct ShopCounts {
    std::int64_t parties = 0, vehicles = 0, products = 0, invoices = 0, lines = 0, movements = 0, money = 0,
                 cheques = 0, drafts = 0;
};

// The party whose statement has about 500 rows.
inline constexpr std::int64_t kBusyPartyId = 1;

// Writes the shop ending at `now` into `path` (which must not exist yet) and returns what it wrote.
ShopCounts generate_ten_year_shop(const std::filesystem::path& path, double scale, std::int64_t now);

// The cached shop of this scale ending at `shop_now()`, generated on the first use of the day under
// `cache_folder` (the other days' copies of this scale are removed then).
std::filesystem::path cached_ten_year_shop(const std::filesystem::path& cache_folder, double scale);

}  // namespace kilomark::bench
