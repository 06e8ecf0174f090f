#include "commands/backup/restore.h"

#include <chrono>
#include <thread>

#include "commands/backup/backup_history.h"
#include "commands/backup/backup_stamp.h"
#include "commands/backup/make_backup.h"
#include "commands/backup/path_text.h"
#include "commands/backup/restore_checks.h"
#include "settings.h"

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

// A complete copy of the current content, kept in the data folder's own "backups" folder; nothing ever
// removes it.
fs::path write_safety_copy(const Database& db, std::int64_t now) {
    std::error_code ec;
    const fs::path folder = fs::absolute(db.data_folder / "backups", ec);
    if (!ec) fs::create_directories(folder, ec);
    if (ec) throw CommandError("ساخت پوشه پشتیبان ایمنی ناموفق بود: " + ec.message());
    const fs::path safety = folder / ("before-restore-" + format_backup_stamp(now) + ".db");
    Connection live = open_active_connection(db);
    vacuum_into(live, safety, "ساخت نسخه پشتیبان ایمنی ناموفق بود");
    return safety;
}

// Page by page into the live file. Finishing early makes SQLite roll back what the copy wrote, so a
// failed step leaves the shop as it was.
void copy_backup_into_live(Connection& backup, const Database& db) {
    Connection live = open_active_connection(db);
    sqlite3_backup* copy = sqlite3_backup_init(live.handle(), "main", backup.handle(), "main");
    if (!copy) throw CommandError(std::string("آمادهسازی بازیابی ناموفق بود: ") + sqlite3_errmsg(live.handle()));
    for (;;) {
        const int rc = sqlite3_backup_step(copy, kPagesPerStep);
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            std::this_thread::sleep_for(kPauseBetweenSteps);
            continue;
        }
        sqlite3_backup_finish(copy);
        throw CommandError(std::string("بازیابی نسخه پشتیبان ناموفق بود: ") + sqlite3_errstr(rc));
    }
    sqlite3_backup_finish(copy);
}

// A backup taken while the sample shop was open says so; the next start must open the restored shop.
void mark_sample_shop_closed(const Database& db) {
    Connection main = open_connection(db.main_file());
    write_setting(main, "sample_open", "0");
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

    const std::int64_t now = clock();
    const fs::path safety = write_safety_copy(db, now);
    copy_backup_into_live(backup, db);
    open_migrated_connection(db);
    mark_sample_shop_closed(db);

    const std::string message = kRestored + path_text(safety);
    record_backup_history(db, path_text(source), now, message);
    return BackupResult{true, message, path_text(source)};
}

}  // namespace kilomark
