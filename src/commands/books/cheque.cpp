#include "commands/books/cheque.h"

#include "args.h"
#include "commands/books/books_checks.h"
#include "json_text.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

Cheque read_cheque(const json& value) {
    const RecordReader r(value, "Cheque", kChequeKeys, RecordReader::ArrayLength::every_key);
    Cheque c;
    c.id = r.optional_integer("id");
    c.kind = r.text("kind");
    c.party_id = r.optional_integer("partyId");
    c.category_id = r.optional_integer("categoryId");
    c.amount = r.integer("amount");
    c.due_at = r.integer("dueAt");
    c.number = r.text_or("number", "");
    c.bank = r.text_or("bank", "");
    c.note = r.text_or("note", "");
    c.status = r.text_or("status", "");
    c.settled_at = r.optional_integer("settledAt");
    c.party_name = r.optional_text("partyName");
    c.category_name = r.optional_text("categoryName");
    c.account_name = r.optional_text("accountName");
    return c;
}

const char* const kChequeSelectHead =
    "SELECT c.id, c.kind, c.party_id, c.category_id, c.amount, c.due_at, c.number, c.bank, c.note,\n"
    "  c.status, c.settled_at, p.name, g.name,\n"
    "  (SELECT a.name FROM transactions t JOIN accounts a ON a.id=t.account_id WHERE t.cheque_id=c.id)\n"
    "FROM cheques c\n"
    "LEFT JOIN parties p ON p.id=c.party_id\n"
    "LEFT JOIN categories g ON g.id=c.category_id\n"
    "WHERE ";

void write_cheque_row(JsonText& out, const Statement& stmt) {
    out.begin_object();
    out.member("id", integer_column(stmt, 0));
    out.member("kind", text_column_view(stmt, 1));
    out.member("partyId", optional_integer_column(stmt, 2));
    out.member("categoryId", optional_integer_column(stmt, 3));
    out.member("amount", integer_column(stmt, 4));
    out.member("dueAt", integer_column(stmt, 5));
    out.member("number", text_column_view(stmt, 6));
    out.member("bank", text_column_view(stmt, 7));
    out.member("note", text_column_view(stmt, 8));
    out.member("status", text_column_view(stmt, 9));
    out.member("settledAt", optional_integer_column(stmt, 10));
    out.member("partyName", optional_text_column_view(stmt, 11));
    out.member("categoryName", optional_text_column_view(stmt, 12));
    out.member("accountName", optional_text_column_view(stmt, 13));
    out.end_object();
}

}  // namespace kilomark::books
