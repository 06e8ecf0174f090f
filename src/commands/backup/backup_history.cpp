#include "commands/backup/backup_history.h"

namespace kilomark {

namespace {

void require_type(const Statement& stmt, int column, int type, const char* name) {
    if (sqlite3_column_type(stmt.handle(), column) != type) {
        throw SqliteError(SQLITE_MISMATCH, std::string("Invalid column type at index: ") + std::to_string(column) +
                                               ", name: " + name);
    }
}

}  // namespace

BackupHistoryEntry read_backup_history_entry(const Statement& stmt) {
    require_type(stmt, 0, SQLITE_INTEGER, "id");
    require_type(stmt, 1, SQLITE_TEXT, "destination");
    require_type(stmt, 2, SQLITE_INTEGER, "created_at");
    require_type(stmt, 3, SQLITE_INTEGER, "success");
    require_type(stmt, 4, SQLITE_TEXT, "message");
    return BackupHistoryEntry{stmt.int64(0), stmt.text(1), stmt.int64(2), stmt.int64(3) != 0, stmt.text(4)};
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

}  // namespace kilomark
