#include "commands/books/account.h"

#include "args.h"
#include "commands/books/books_checks.h"
#include "reply.h"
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

ordered_json to_json(const Account& a) {
    return ordered_json{{"id", nullable(a.id)},     {"name", a.name}, {"kind", a.kind}, {"openingBalance", a.opening_balance},
                        {"note", a.note}, {"balance", a.balance}};
}

}  // namespace kilomark::books
