/*
 * Reads and writes an Account only through kAccountRecord, so a sent value, a query row and a
 * reply share one field list.
 */
#include "commands/books/account.h"

namespace kilomark::books {

Account read_account(SentValue value) { return read_record(value, kAccountRecord); }

Account read_account_row(const Statement& stmt) { return read_row(stmt, kAccountRecord); }

void write_account(JsonText& out, const Account& account) { write_record(out, account, kAccountRecord); }

}  // namespace kilomark::books
