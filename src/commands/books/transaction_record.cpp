/*
 * Reads, inserts and selects money rows through kTransactionRecord. The insert binds the saved
 * fields, the origin and the creation time. The select head joins the tables whose names the
 * record reads, and ends at WHERE for the caller to complete.
 */
#include "commands/books/transaction_record.h"

namespace kilomark::books {

Transaction read_transaction(SentValue value) { return read_record(value, kTransactionRecord); }

std::int64_t insert_transaction(Connection& conn, const Transaction& row, const TransactionOrigin& origin,
                                std::int64_t now) {
    // The origin's columns are answered only (Saved::never) for a save from the page; named here, they are
    // bound from the struct like the saved ones.
    static const std::string sql =
        insert_sql(kTransactionRecord, "transactions", {"invoice_id", "cheque_id", "created_at"});
    // Work on a copy, so the origin's ids replace any invoice or cheque id carried in `row`.
    Transaction saved = row;
    saved.invoice_id = origin.invoice_id;
    saved.cheque_id = origin.cheque_id;
    // The creation time comes from `now`, not from the row.
    prepare_record(conn, sql, saved, kTransactionRecord).bind(":created_at", now).step();
    return conn.last_insert_rowid();
}

const std::string& transaction_select_head() {
    // Built once, on the first call. The LEFT JOINs keep rows that lack an account, category,
    // party or invoice; the joined name columns then read NULL.
    static const std::string head = "SELECT " + select_list(kTransactionRecord) +
                                    "\nFROM transactions t\n"
                                    "LEFT JOIN accounts a ON a.id=t.account_id\n"
                                    "LEFT JOIN accounts b ON b.id=t.to_account_id\n"
                                    "LEFT JOIN categories c ON c.id=t.category_id\n"
                                    "LEFT JOIN parties p ON p.id=t.party_id\n"
                                    "LEFT JOIN invoices i ON i.id=t.invoice_id\n"
                                    "WHERE ";
    return head;
}

// Column order follows kTransactionRecord, matching transaction_select_head's select list.
void write_transaction_row(JsonText& out, const Statement& stmt) { write_row(out, stmt, kTransactionRecord); }

}  // namespace kilomark::books
