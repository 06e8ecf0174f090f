/*
 * Checks that the database is empty. It then answers the row counts of parties, products,
 * invoices, transactions and cheques.
 */
#include "demo/load_demo_data.h"

#include "commands/sample/database_empty.h"
#include "command_error.h"

namespace kilomark {

namespace {

std::int64_t count_table_rows(Connection& conn, const char* table) {
    return with_db_error("could not count the demo records", [&] {
        // The table name is pasted into the SQL text; it is only given fixed names. COUNT(*)
        // always yields one row.
        auto stmt = conn.prepare(std::string("SELECT COUNT(*) FROM ") + table);
        stmt.step_row();
        return stmt.int64(0);
    });
}

}  // namespace

DemoDataSummary load_demo_data(Connection& conn, std::int64_t now) {
    (void)now;
    // If this check throws, no table is counted.
    check_database_empty(conn);
    return DemoDataSummary{count_table_rows(conn, "parties"), count_table_rows(conn, "products"),
                           count_table_rows(conn, "invoices"), count_table_rows(conn, "transactions"),
                           count_table_rows(conn, "cheques")};
}

}  // namespace kilomark
