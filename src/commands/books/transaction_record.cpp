#include "commands/books/transaction_record.h"

#include "args.h"
#include "commands/books/books_checks.h"
#include "json_text.h"
#include "reply.h"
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

Transaction read_transaction_row(const Statement& stmt) {
    Transaction t;
    t.id = integer_column(stmt, 0);
    t.kind = text_column(stmt, 1);
    t.at = integer_column(stmt, 2);
    t.amount = integer_column(stmt, 3);
    t.account_id = optional_integer_column(stmt, 4);
    t.to_account_id = optional_integer_column(stmt, 5);
    t.category_id = optional_integer_column(stmt, 6);
    t.party_id = optional_integer_column(stmt, 7);
    t.title = text_column(stmt, 8);
    t.note = text_column(stmt, 9);
    t.paid = boolean_column(stmt, 10);
    t.series_id = optional_integer_column(stmt, 11);
    t.invoice_id = optional_integer_column(stmt, 12);
    t.invoice_number = optional_integer_column(stmt, 13);
    t.invoice_kind = optional_text_column(stmt, 14);
    t.cheque_id = optional_integer_column(stmt, 15);
    t.account_name = optional_text_column(stmt, 16);
    t.to_account_name = optional_text_column(stmt, 17);
    t.category_name = optional_text_column(stmt, 18);
    t.party_name = optional_text_column(stmt, 19);
    return t;
}

ordered_json to_json(const Transaction& t) {
    return ordered_json{{"id", nullable(t.id)},
                        {"kind", t.kind},
                        {"at", t.at},
                        {"amount", t.amount},
                        {"accountId", nullable(t.account_id)},
                        {"toAccountId", nullable(t.to_account_id)},
                        {"categoryId", nullable(t.category_id)},
                        {"partyId", nullable(t.party_id)},
                        {"title", t.title},
                        {"note", t.note},
                        {"paid", t.paid},
                        {"seriesId", nullable(t.series_id)},
                        {"invoiceId", nullable(t.invoice_id)},
                        {"invoiceNumber", nullable(t.invoice_number)},
                        {"invoiceKind", nullable(t.invoice_kind)},
                        {"chequeId", nullable(t.cheque_id)},
                        {"accountName", nullable(t.account_name)},
                        {"toAccountName", nullable(t.to_account_name)},
                        {"categoryName", nullable(t.category_name)},
                        {"partyName", nullable(t.party_name)}};
}

std::string transaction_list_json(const std::vector<Transaction>& rows) {
    JsonText out;
    out.begin_array();
    for (const Transaction& t : rows) {
        out.begin_object();
        out.member("id", t.id);
        out.member("kind", t.kind);
        out.member("at", t.at);
        out.member("amount", t.amount);
        out.member("accountId", t.account_id);
        out.member("toAccountId", t.to_account_id);
        out.member("categoryId", t.category_id);
        out.member("partyId", t.party_id);
        out.member("title", t.title);
        out.member("note", t.note);
        out.member("paid", t.paid);
        out.member("seriesId", t.series_id);
        out.member("invoiceId", t.invoice_id);
        out.member("invoiceNumber", t.invoice_number);
        out.member("invoiceKind", t.invoice_kind);
        out.member("chequeId", t.cheque_id);
        out.member("accountName", t.account_name);
        out.member("toAccountName", t.to_account_name);
        out.member("categoryName", t.category_name);
        out.member("partyName", t.party_name);
        out.end_object();
    }
    out.end_array();
    return out.take();
}

}  // namespace kilomark::books
