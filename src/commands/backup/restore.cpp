#include "commands/backup/restore.h"

#include <chrono>
#include <mutex>

#include "command_error.h"
#include "commands/backup/backup_history.h"
#include "commands/backup/chosen_file_copy.h"
#include "commands/backup/damaged_shop_copy.h"
#include "commands/backup/database_copy.h"
#include "commands/backup/path_text.h"
#include "commands/backup/restore_checks.h"
#include "commands/backup/restore_staging.h"
#include "commands/backup/stamped_copy.h"
#include "commands/backup/step_hook.h"
#include "failure_kind.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

constexpr int kPagesPerStep = 64;
constexpr auto kPauseBetweenSteps = std::chrono::milliseconds(10);

bool is_damaged(const std::exception& error) { return failure_of(error) == FailureKind::damaged_file; }

// A damaged shop goes aside byte for byte; one that SQLite still cannot open (no header, or cut short)
// is then emptied, since the copy into it needs a file SQLite can open.
void set_damaged_shop_aside(const Database& db, const fs::path& safety) {
    copy_damaged_shop_aside(db.active_file(), safety);
    try {
        check_sqlite_header(db.active_file());
    } catch (const CommandError&) {
        empty_unreadable_shop(db.active_file());
        return;
    }
    try {
        open_active_connection(db);
    } catch (const CommandError& e) {
        if (!is_damaged(e)) throw;
        empty_unreadable_shop(db.active_file());
    }
}

// A complete copy of the current content, kept in the data folder's own "backups" folder beside the
// six made last before it.
fs::path write_safety_copy(const Database& db, std::int64_t now) {
    return make_stamped_copy(db, db.data_folder / "backups", kSafetyCopy, now,
                             [&db](const fs::path& safety) { set_damaged_shop_aside(db, safety); });
}

}  // namespace

BackupResult restore_from_file(const Database& db, const fs::path& source, const Clock& clock,
                               const BeforeTouchingShop& before_touching_shop) {
    check_sqlite_header(source);
    const ChosenFileCopy chosen(source, db.data_folder);  // nothing appears beside the user's file
    Connection backup = open_backup_source(chosen.path());
    require_core_tables(backup);
    const std::int64_t backup_version = read_backup_version(backup);
    if (backup_version > newest_schema_version()) throw CommandError("نسخه پشتیبان از این نسخه برنامه جدیدتر است");
    require_complete_backup(backup, backup_version);

    // One restore at a time: they share the scratch file.
    static std::mutex restoring;
    std::lock_guard lock(restoring);
    const fs::path staging = db.data_folder / kRestoreStagingFile;
    std::string message;
    try {
        // The candidate is checked whole in the scratch file before anything reads or writes the shop,
        // its log or its safety copies: a refused file leaves them all as they were.
        Connection restored = stage_restored_content(backup, staging);
        before_touching_shop();
        const std::int64_t now = clock();
        const fs::path safety = write_safety_copy(db, now);
        reached_step("safety-copy");
        message = restore_history_message(path_text(safety));
        record_restore(restored, {path_text(source), now, message});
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
