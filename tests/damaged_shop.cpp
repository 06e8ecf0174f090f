/*
 * Overwrites part of a shop's database file on disk. It first inserts rows and truncates the
 * write-ahead log into the main file, then writes a fixed byte over three pages starting at the
 * products table's root page.
 */
#include "damaged_shop.h"

#include <fstream>
#include <string>

namespace kilomark::testing {

void damage_product_pages(Shop& shop) {
    std::int64_t first_page = 0;
    std::int64_t page_size = 0;
    {
        auto conn = shop.connect();
        conn.execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 23)"
            " INSERT INTO products(name, code, created_at) SELECT 'کالا ' || i, 'K-' || i, 1 FROM n;"
            "PRAGMA wal_checkpoint(TRUNCATE);");
        first_page = std::stoll(scalar(conn, "SELECT rootpage FROM sqlite_master WHERE name='products'"));
        page_size = std::stoll(scalar(conn, "PRAGMA page_size"));
    }
    std::fstream file(shop.database().main_file(), std::ios::in | std::ios::out | std::ios::binary);
    // Pages are numbered from 1, so root page 3 with 4096-byte pages starts at byte offset 8192.
    file.seekp(static_cast<std::streamoff>((first_page - 1) * page_size));
    file << std::string(static_cast<std::size_t>(3 * page_size), '\xA5');
}

}  // namespace kilomark::testing
