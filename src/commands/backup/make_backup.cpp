#include "commands/backup/make_backup.h"

#include <system_error>

#include "commands/backup/backup_history.h"
#include "commands/backup/backup_pruning.h"
#include "commands/backup/backup_stamp.h"
#include "commands/backup/step_hook.h"
#include "command_error.h"
#include "commands/backup/path_text.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

constexpr const char* kBackupFailed = "ساخت نسخه پشتیبان ناموفق بود";
constexpr const char* kManualDone = "نسخه پشتیبان با موفقیت ساخته شد";
constexpr const char* kScheduledDone = "پشتیبانگیری خودکار روزانه با موفقیت انجام شد";

// An absolute folder: the file name bound to "VACUUM INTO" then begins with "/", which SQLite never
// reads as a URI, whatever the stored destination looks like.
fs::path create_backup_folder(const fs::path& folder) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (!ec) fs::create_directories(absolute, ec);
    if (ec) {
        throw CommandError("ساخت پوشه مقصد پشتیبان ناموفق بود: " + path_text(folder) + " (" + ec.message() + ")");
    }
    return absolute;
}

}  // namespace

BackupResult make_backup(const Database& db, const std::optional<fs::path>& destination, bool scheduled,
                         std::int64_t now) {
    const fs::path requested = destination.value_or(db.data_folder / "backups");
    const std::string name = std::string(kBackupFilePrefix) + format_backup_stamp(now) + ".db";
    fs::path target;
    try {
        target = create_backup_folder(requested) / name;
        Connection source = open_active_connection(db);
        vacuum_into(source, target, kBackupFailed);
    } catch (const CommandError& e) {
        // Shown on the backup card; the daily rule and pruning count successful backups only.
        record_failed_backup(db, path_text(requested / name), now, e.what());
        throw;
    }
    prune_backup_folder(target.parent_path(), name);
    reached_step("pruned");
    const std::string message = scheduled ? kScheduledDone : kManualDone;
    record_backup_history(db, path_text(target), now, message);
    return BackupResult{true, message, path_text(target)};
}

}  // namespace kilomark

