#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/backup/kept_backup_failures.h"

#include "sqlite/connection.h"
#include "store/store.h"

namespace kilomark {

// The newest 50 rows of backup_history, newest first, as the list's JSON text, after the failures kept
// in memory that the history could not take (kept_backup_failures.h; ids -1, -2, ...). Failures:
// SqliteError.
std::string newest_backup_history_json(Connection& conn, const std::vector<KeptBackupFailure>& kept = {});

// Writes the row of a successful backup or restore into the active file of `db`, and forgets the
// failures kept in memory. CommandError on failure.
void record_backup_history(const Database& db, const std::string& destination, std::int64_t created_at,
                           const std::string& message);
// The same row on a connection the caller holds (a restore writes it into the content it is about to
// put in place).
void record_backup_history(Connection& conn, const std::string& destination, std::int64_t created_at,
                           const std::string& message);

// A row with success 0 for a backup or safety copy that failed; `message` is the failure's text. A shop
// that cannot take the row keeps the failure in memory instead, for the backup card and the alert.
void record_failed_backup(const Database& db, const std::string& destination, std::int64_t created_at,
                          const std::string& message) noexcept;

// The message of a restore's row, which names the safety copy taken before it.
std::string restore_history_message(const std::string& safety_copy);

}  // namespace kilomark
