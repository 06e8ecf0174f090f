/*
 * Turns SQLite failures into CommandError text that joins a fixed message with the database's own
 * text.
 */
#include "command_error.h"

namespace kilomark {

std::string format_db_error(const std::string& message, const std::exception& error) {
    return message + ": " + error.what();
}

// A function-try-block, so a failure to begin the transaction in the member initializer is also
// rethrown as CommandError.
WriteTransaction::WriteTransaction(Connection& conn, const char* failure) try
    : failure_(failure), transaction_(conn) {
} catch (const SqliteError& error) {
    throw CommandError(format_db_error(failure, error));
}

void WriteTransaction::commit() {
    with_db_error(failure_, [&] { transaction_.commit(); });
}

}  // namespace kilomark
