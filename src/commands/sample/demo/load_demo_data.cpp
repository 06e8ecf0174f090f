/*
 * Fills an empty database with demo records and counts what was written. After the emptiness
 * check, the master records, the history and the open invoices are written in that order through
 * one shared DemoShop whose `now` is set first. Then five tables are each counted with COUNT(*) to
 * fill the summary.
 */
#include "commands/sample/demo/load_demo_data.h"

#include "base/command_error.h"
#include "commands/sample/demo/database_empty.h"
#include "commands/sample/demo/demo_history.h"
#include "commands/sample/demo/demo_master.h"
#include "commands/sample/demo/demo_open_invoices.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

// `table` is always one of the program's own table names.
std::int64_t count_table_rows(Connection& conn, const char* table) {
    return with_db_error("could not count the demo records", [&] {
        auto stmt = conn.prepare(std::string("SELECT COUNT(*) FROM ") + table);
        stmt.step_row();
        return integer_column(stmt, 0);
    });
}

}  // namespace

DemoDataSummary load_demo_data(Connection& conn, std::int64_t now) {
    // Checked before any write, so a refusal leaves the file as it was.
    check_database_empty(conn);
    DemoShop shop;
    shop.now = now;
    write_demo_master_records(conn, shop);
    write_demo_history(conn, shop);
    write_demo_open_invoices(conn, shop);
    return DemoDataSummary{count_table_rows(conn, "parties"), count_table_rows(conn, "products"),
                           count_table_rows(conn, "invoices"), count_table_rows(conn, "transactions"),
                           count_table_rows(conn, "cheques")};
}

}  // namespace kilomark
