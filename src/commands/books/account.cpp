#include "commands/books/account.h"

#include "args.h"
#include "commands/books/books_checks.h"
#include "json_text.h"
#include "sqlite/column_reads.h"

namespace kilomark::books {

Account read_account(const json& value) {
    const RecordReader r(value, "Account", kAccountKeys, RecordReader::ArrayLength::every_key);
    Account a;
    a.id = r.optional_integer("id");
    a.name = r.text("name");
    a.kind = r.text("kind");
    a.opening_balance = r.integer_or("openingBalance", 0);
    a.note = r.text_or("note", "");
    r.integer_or("balance", 0);
    return a;
}

Account read_account_row(const Statement& stmt) {
    return Account{integer_column(stmt, 0), text_column(stmt, 1),
                   text_column(stmt, 2),    integer_column(stmt, 3),
                   text_column(stmt, 4),    integer_column(stmt, 5)};
}

void write_account(JsonText& out, const Account& a) {
    out.begin_object();
    out.member("id", a.id);
    out.member("name", a.name);
    out.member("kind", a.kind);
    out.member("openingBalance", a.opening_balance);
    out.member("note", a.note);
    out.member("balance", a.balance);
    out.end_object();
}

}  // namespace kilomark::books
