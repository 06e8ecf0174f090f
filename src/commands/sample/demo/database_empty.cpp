/*
 * Refuses demo loading into a database that already holds shop records. One query sums the row
 * counts of six tables, and any row in any of them, active or not, makes the total positive and
 * throws CommandError.
 */
#include "commands/sample/demo/database_empty.h"

#include "base/command_error.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

constexpr const char* kCountShopRecords =
    "SELECT (SELECT COUNT(*) FROM invoices)"
    " + (SELECT COUNT(*) FROM transactions)"
    " + (SELECT COUNT(*) FROM cheques)"
    " + (SELECT COUNT(*) FROM parties)"
    " + (SELECT COUNT(*) FROM products)"
    " + (SELECT COUNT(*) FROM vehicles)";

}  // namespace

void check_database_empty(Connection& conn) {
    const std::int64_t records = with_db_error("could not read the database", [&] {
        auto stmt = conn.prepare(kCountShopRecords);
        stmt.step_row();
        return integer_column(stmt, 0);
    });
    if (records > 0) throw CommandError("the database already has records; demo data is only loaded into an empty one");
}

}  // namespace kilomark
