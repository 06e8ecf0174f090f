#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "json_args.h"
#include "sqlite/connection.h"
#include "store.h"

namespace kilomark {

// One row of backup_history.
struct BackupHistoryEntry {
    std::int64_t id = 0;
    std::string destination;
    std::int64_t created_at = 0;
    bool success = false;
    std::string message;
};

// The columns the reader takes, in this order.
inline constexpr const char* kBackupHistoryColumns = "SELECT id, destination, created_at, success, message FROM backup_history";

// Reads one row of a statement that selects kBackupHistoryColumns; a column of the wrong type fails
// with SqliteError.
BackupHistoryEntry read_backup_history_entry(const Statement& stmt);
ordered_json to_json(const BackupHistoryEntry& entry);

// The newest 50 rows, newest first. Failures: SqliteError.
std::vector<BackupHistoryEntry> newest_backup_history(Connection& conn);

// Writes the row of a successful backup or restore into the active file of `db`. CommandError on failure.
void record_backup_history(const Database& db, const std::string& destination, std::int64_t created_at,
                           const std::string& message);
// The same row on a connection the caller holds (a restore writes it into the content it is about to
// put in place).
void record_backup_history(Connection& conn, const std::string& destination, std::int64_t created_at,
                           const std::string& message);

}  // namespace kilomark
