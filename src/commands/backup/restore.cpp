#include "commands/backup/restore.h"

#include <chrono>
#include <mutex>

#include "command_error.h"
#include "commands/backup/backup_history.h"
#include "commands/backup/backup_pruning.h"
#include "commands/backup/backup_stamp.h"
#include "commands/backup/database_copy.h"
#include "commands/backup/path_text.h"
#include "commands/backup/restore_checks.h"
#include "commands/backup/restore_staging.h"
#include "commands/backup/step_hook.h"
#include "commands/backup/whole_copy.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

constexpr int kPagesPerStep = 64;
constexpr auto kPauseBetweenSteps = std::chrono::milliseconds(10);
constexpr const char* kRestored = "اطلاعات از نسخه پشتیبان بازیابی شد؛ نسخه ایمنی: ";

std::int64_t read_live_version(const Database& db) {
    Connection live = open_active_connection(db);
    try {
        return read_schema_version(live);
    } catch (const SqliteError& e) {
        throw CommandError(e.what());
    }
}

// A complete copy of the current content, kept in the data folder's own "backups" folder beside the
// six newest earlier ones.
fs::path write_safety_copy(const Database& db, std::int64_t now) {
    std::error_code ec;
    const fs::path folder = fs::absolute(db.data_folder / "backups", ec);
    if (!ec) fs::create_directories(folder, ec);
    if (ec) throw CommandError("ساخت پوشه پشتیبان ایمنی ناموفق بود: " + ec.message());
    const std::string name = std::string(kSafetyCopyPrefix) + format_backup_stamp(now) + ".db";
    try {
        Connection live = open_active_connection(db);
        vacuum_into(live, folder / name, "ساخت نسخه پشتیبان ایمنی ناموفق بود");
    } catch (const CommandError& e) {
        record_failed_backup(db, path_text(folder / name), now, e.what());
        throw;
    }
    prune_backup_folder(folder, name, kSafetyCopyPrefix);
    return folder / name;
}

}  // namespace

BackupResult restore_from_file(const Database& db, const fs::path& source, const Clock& clock) {
    check_sqlite_header(source);
    Connection backup = open_backup_source(source);
    require_core_tables(backup);
    const std::int64_t backup_version = read_backup_version(backup);
    const std::int64_t live_version = read_live_version(db);
    if (backup_version > live_version) throw CommandError("نسخه پشتیبان از این نسخه برنامه جدیدتر است");
    require_complete_backup(backup, backup_version);

    // One restore at a time: they share the scratch file.
    static std::mutex restoring;
    std::lock_guard lock(restoring);
    const std::int64_t now = clock();
    const fs::path safety = write_safety_copy(db, now);
    reached_step("safety-copy");

    const std::string message = kRestored + path_text(safety);
    const fs::path staging = db.data_folder / kRestoreStagingFile;
    try {
        Connection restored = stage_restored_content(backup, staging, {path_text(source), now, message});
        reached_step("staged");
        Connection live = open_active_connection(db);
        copy_database(restored, live, kPagesPerStep, kPauseBetweenSteps);
        reached_step("copied");
    } catch (...) {
        remove_restore_staging(staging);
        throw;
    }
    remove_restore_staging(staging);
    return BackupResult{true, message, path_text(source)};
}

}  // namespace kilomark
