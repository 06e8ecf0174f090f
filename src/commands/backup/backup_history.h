#pragma once
#include <cstdint>
#include <string>

#include "sqlite/connection.h"
#include "store.h"

namespace kilomark {

// The newest 50 rows of backup_history, newest first, as the list's JSON text. Failures: SqliteError.
std::string newest_backup_history_json(Connection& conn);

// Writes the row of a successful backup or restore into the active file of `db`. CommandError on failure.
void record_backup_history(const Database& db, const std::string& destination, std::int64_t created_at,
                           const std::string& message);
// The same row on a connection the caller holds (a restore writes it into the content it is about to
// put in place).
void record_backup_history(Connection& conn, const std::string& destination, std::int64_t created_at,
                           const std::string& message);

// A row with success 0 for a backup or safety copy that failed; `message` is the failure's text. Best
// effort: a shop that cannot take the row has answered the failure already.
void record_failed_backup(const Database& db, const std::string& destination, std::int64_t created_at,
                          const std::string& message) noexcept;

}  // namespace kilomark
