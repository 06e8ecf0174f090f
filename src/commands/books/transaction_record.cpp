#include "commands/books/transaction_record.h"

namespace kilomark::books {

Transaction read_transaction(const json& value) { return read_record(value, kTransactionRecord); }

const std::string& transaction_select_head() {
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

void write_transaction_row(JsonText& out, const Statement& stmt) { write_row(out, stmt, kTransactionRecord); }

}  // namespace kilomark::books
