#include "commands/backup/backup_history.h"

#include "command_error.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {
constexpr const char* kInsertHistory =
    "INSERT INTO backup_history(destination,created_at,success,message) VALUES (?1,?2,1,?3)";
}

BackupHistoryEntry read_backup_history_entry(const Statement& stmt) {
    return BackupHistoryEntry{integer_column(stmt, 0), text_column(stmt, 1), integer_column(stmt, 2),
                              boolean_column(stmt, 3), text_column(stmt, 4)};
}

ordered_json to_json(const BackupHistoryEntry& entry) {
    return ordered_json{{"id", entry.id},
                        {"destination", entry.destination},
                        {"createdAt", entry.created_at},
                        {"success", entry.success},
                        {"message", entry.message}};
}

std::vector<BackupHistoryEntry> newest_backup_history(Connection& conn) {
    auto stmt = conn.prepare(std::string(kBackupHistoryColumns) + " ORDER BY created_at DESC LIMIT 50");
    std::vector<BackupHistoryEntry> rows;
    while (stmt.step()) rows.push_back(read_backup_history_entry(stmt));
    return rows;
}

void record_backup_history(const Database& db, const std::string& destination, std::int64_t created_at,
                           const std::string& message) {
    Connection conn = open_active_connection(db);
    record_backup_history(conn, destination, created_at, message);
}

void record_backup_history(Connection& conn, const std::string& destination, std::int64_t created_at,
                           const std::string& message) {
    with_db_error("ثبت سابقه پشتیبان ناموفق بود", [&] { conn.run(kInsertHistory, destination, created_at, message); });
}

}  // namespace kilomark
