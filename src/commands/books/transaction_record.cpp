#include "commands/books/transaction_record.h"

#include "args.h"
#include "commands/books/books_checks.h"
#include "json_text.h"
#include "reply.h"
#include "row_text.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

Transaction read_transaction(const json& value) {
    const RecordReader r(value, "Transaction", kTransactionKeys, RecordReader::ArrayLength::every_key);
    Transaction t;
    t.id = r.optional_integer("id");
    t.kind = r.text("kind");
    t.at = r.integer("at");
    t.amount = r.integer("amount");
    t.account_id = r.optional_integer("accountId");
    t.to_account_id = r.optional_integer("toAccountId");
    t.category_id = r.optional_integer("categoryId");
    t.party_id = r.optional_integer("partyId");
    t.title = r.text_or("title", "");
    t.note = r.text_or("note", "");
    t.paid = r.boolean_or("paid", true);
    t.series_id = r.optional_integer("seriesId");
    t.invoice_id = r.optional_integer("invoiceId");
    t.invoice_number = r.optional_integer("invoiceNumber");
    t.invoice_kind = r.optional_text("invoiceKind");
    t.cheque_id = r.optional_integer("chequeId");
    t.account_name = r.optional_text("accountName");
    t.to_account_name = r.optional_text("toAccountName");
    t.category_name = r.optional_text("categoryName");
    t.party_name = r.optional_text("partyName");
    return t;
}

const char* const kSelectTransactionsHead =
    "SELECT t.id, t.kind, t.at, t.amount, t.account_id, t.to_account_id, t.category_id, t.party_id,\n"
    "  t.title, t.note, t.paid, t.series_id, t.invoice_id, i.number, i.kind, t.cheque_id,\n"
    "  a.name, b.name, c.name, p.name\n"
    "FROM transactions t\n"
    "LEFT JOIN accounts a ON a.id=t.account_id\n"
    "LEFT JOIN accounts b ON b.id=t.to_account_id\n"
    "LEFT JOIN categories c ON c.id=t.category_id\n"
    "LEFT JOIN parties p ON p.id=t.party_id\n"
    "LEFT JOIN invoices i ON i.id=t.invoice_id\n"
    "WHERE ";

void write_transaction_row(JsonText& out, const Statement& stmt) {
    out.begin_object();
    out.member("id", integer_column(stmt, 0));
    out.member("kind", text_column_view(stmt, 1));
    out.member("at", integer_column(stmt, 2));
    out.member("amount", integer_column(stmt, 3));
    out.member("accountId", optional_integer_column(stmt, 4));
    out.member("toAccountId", optional_integer_column(stmt, 5));
    out.member("categoryId", optional_integer_column(stmt, 6));
    out.member("partyId", optional_integer_column(stmt, 7));
    out.member("title", text_column_view(stmt, 8));
    out.member("note", text_column_view(stmt, 9));
    out.member("paid", boolean_column(stmt, 10));
    out.member("seriesId", optional_integer_column(stmt, 11));
    out.member("invoiceId", optional_integer_column(stmt, 12));
    out.member("invoiceNumber", optional_integer_column(stmt, 13));
    out.member("invoiceKind", optional_text_column_view(stmt, 14));
    out.member("chequeId", optional_integer_column(stmt, 15));
    out.member("accountName", optional_text_column_view(stmt, 16));
    out.member("toAccountName", optional_text_column_view(stmt, 17));
    out.member("categoryName", optional_text_column_view(stmt, 18));
    out.member("partyName", optional_text_column_view(stmt, 19));
    out.end_object();
}

}  // namespace kilomark::books
