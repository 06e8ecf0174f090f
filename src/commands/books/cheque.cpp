#include "commands/books/cheque.h"

#include "args.h"
#include "commands/books/books_checks.h"
#include "reply.h"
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

Cheque read_cheque_row(const Statement& stmt) {
    Cheque c;
    c.id = integer_column(stmt, 0);
    c.kind = text_column(stmt, 1);
    c.party_id = optional_integer_column(stmt, 2);
    c.category_id = optional_integer_column(stmt, 3);
    c.amount = integer_column(stmt, 4);
    c.due_at = integer_column(stmt, 5);
    c.number = text_column(stmt, 6);
    c.bank = text_column(stmt, 7);
    c.note = text_column(stmt, 8);
    c.status = text_column(stmt, 9);
    c.settled_at = optional_integer_column(stmt, 10);
    c.party_name = optional_text_column(stmt, 11);
    c.category_name = optional_text_column(stmt, 12);
    c.account_name = optional_text_column(stmt, 13);
    return c;
}

ordered_json to_json(const Cheque& c) {
    return ordered_json{{"id", nullable(c.id)},
                        {"kind", c.kind},
                        {"partyId", nullable(c.party_id)},
                        {"categoryId", nullable(c.category_id)},
                        {"amount", c.amount},
                        {"dueAt", c.due_at},
                        {"number", c.number},
                        {"bank", c.bank},
                        {"note", c.note},
                        {"status", c.status},
                        {"settledAt", nullable(c.settled_at)},
                        {"partyName", nullable(c.party_name)},
                        {"categoryName", nullable(c.category_name)},
                        {"accountName", nullable(c.account_name)}};
}

ordered_json serialize_cheque_list(const std::vector<Cheque>& cheques) {
    ordered_json list = ordered_json::array();
    for (const Cheque& cheque : cheques) list.push_back(to_json(cheque));
    return list;
}

}  // namespace kilomark::books
