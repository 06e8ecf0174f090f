/*
 * Writes backup outcomes to the backup_history table and reads them back as JSON for the page. A
 * recorded success also clears the failures kept in the data folder. A failure that cannot be
 * inserted is kept in the folder instead, and newest_backup_history_json lists those kept failures
 * first, ahead of the table's newest 50 rows by created_at.
 */
#include "commands/backup/backup_history.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/command_error.h"
#include "commands/backup/path_text.h"
#include "records/json_text.h"
#include "records/row_text.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

constexpr const char* kInsertHistory =
    "INSERT INTO backup_history(destination,created_at,success,message) VALUES (?1,?2,1,?3)";
constexpr const char* kInsertFailure =
    "INSERT INTO backup_history(destination,created_at,success,message) VALUES (?1,?2,0,?3)";
constexpr std::string_view kRestoredWithSafetyCopy = "اطلاعات از نسخه پشتیبان بازیابی شد؛ نسخه ایمنی: ";
constexpr auto kHistoryRow = describe_row("BackupHistoryEntry", std::to_array<Column>({
    {"id", "id", ColumnKind::integer},
    {"destination", "destination", ColumnKind::text},
    {"createdAt", "created_at", ColumnKind::integer},
    {"success", "success", ColumnKind::flag},
    {"message", "message", ColumnKind::text},
}));
// Built at start-up from the row description, so the selected columns and their JSON names come
// from kHistoryRow alone.
const std::string kNewestHistory =
    "SELECT " + select_list(kHistoryRow) + " FROM backup_history ORDER BY created_at DESC LIMIT 50";

// Binds kHistoryRow so write_rows can call this once per result row.
void write_backup_history_row(JsonText& out, const Statement& row) { write_row(out, row, kHistoryRow); }

}  // namespace

std::string newest_backup_history_json(Connection& conn, const std::vector<KeptBackupFailure>& kept) {
    auto stmt = conn.prepare(kNewestHistory);
    JsonText out;
    out.begin_array();
    // Kept failures have no table id, so they get -1, -2 and so on in list order, with success
    // false.
    std::int64_t id = 0;
    for (const KeptBackupFailure& failure : kept) {
        out.begin_object();
        out.member("id", --id);
        out.member("destination", failure.destination);
        out.member("createdAt", failure.created_at);
        out.member("success", false);
        out.member("message", failure.message);
        out.end_object();
    }
    // Table rows follow the kept failures inside the same JSON array.
    write_rows(stmt, out, write_backup_history_row);
    out.end_array();
    return out.take();
}

// The fixed Persian prefix followed by the safety copy's name, unchanged.
std::string restore_history_message(const std::string& safety_copy) {
    return std::string(kRestoredWithSafetyCopy) + safety_copy;
}

void record_backup_history(const Database& db, const std::string& destination, std::int64_t created_at,
                           const std::string& message) {
    Connection conn = open_active_connection(db);
    record_backup_history(conn, destination, created_at, message);
    // Runs only after the insert succeeded; a thrown CommandError skips it, so the kept failures
    // stay.
    forget_backup_failures(db.data_folder);
}

void record_backup_history(Connection& conn, const std::string& destination, std::int64_t created_at,
                           const std::string& message) {
    with_db_error("ثبت سابقه پشتیبان ناموفق بود", [&] { conn.run(kInsertHistory, destination, created_at, message); });
}

// Never throws. Opening the connection or inserting may fail, and then the failure is kept in the
// data folder instead.
void record_failed_backup(const Database& db, const std::string& destination, std::int64_t created_at,
                          const std::string& message) noexcept {
    try {
        Connection conn = open_active_connection(db);
        conn.run(kInsertFailure, destination, created_at, message);
    } catch (const std::exception&) {
        try {
            // If keeping it also throws, that error is dropped here.
            keep_backup_failure(db.data_folder, {destination, created_at, message});
        } catch (const std::exception&) {
            // No memory left even for that: the failure is still answered to the caller.
        }
    }
}

}  // namespace kilomark
