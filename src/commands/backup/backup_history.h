#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "commands/backup/backup_pruning.h"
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

// The message of a restore's row, which names the safety copy taken before it.
std::string restore_history_message(const std::string& safety_copy);

// When the backups in `folder` were made: by the ids of the successful rows of the active file of `db`
// that name them as their destination; backups without a row stand at the last restore (made before
// it, after the rows it put back), or before all others when there was none. Empty when the history
// cannot be read (a damaged shop).
MadeOrder backups_made_in(const Database& db, const std::filesystem::path& folder) noexcept;

// When the safety copies in `folder` were made. A restore replaces the history with the backup's, so
// the shop's history names only the safety copy of the last restore; that copy, the shop as it was
// before that restore, names the one made before it, and so on back. Copies off that line count as
// made before all others.
MadeOrder safety_copies_made_in(const Database& db, const std::filesystem::path& folder) noexcept;

}  // namespace kilomark
