/*
 * Wraps a Transaction so that SQLite failures at begin and commit become CommandError carrying the
 * caller's message.
 */
#include "store/write_transaction.h"

namespace kilomark {

WriteTransaction::WriteTransaction(Connection& conn, const char* failure) try
    : failure_(failure), transaction_(conn) {
} catch (const SqliteError& error) {
    throw CommandError(format_db_error(failure, error));
}

void WriteTransaction::commit() {
    with_db_error(failure_, [&] { transaction_.commit(); });
}

}  // namespace kilomark
