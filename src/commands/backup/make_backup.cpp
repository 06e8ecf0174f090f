#include "commands/backup/make_backup.h"

#include "commands/backup/backup_history.h"
#include "commands/backup/path_text.h"
#include "commands/backup/stamped_copy.h"
#include "commands/backup/step_hook.h"

namespace kilomark {

namespace {

constexpr const char* kManualDone = "نسخه پشتیبان با موفقیت ساخته شد";
constexpr const char* kScheduledDone = "پشتیبانگیری خودکار روزانه با موفقیت انجام شد";

}  // namespace

BackupResult make_backup(const Database& db, const std::optional<std::filesystem::path>& destination, bool scheduled,
                         std::int64_t now) {
    const std::filesystem::path target = make_stamped_copy(db, destination.value_or(db.data_folder / "backups"), kBackupCopy, now);
    reached_step("pruned");
    const std::string message = scheduled ? kScheduledDone : kManualDone;
    record_backup_history(db, path_text(target), now, message);
    return BackupResult{true, message, path_text(target)};
}

}  // namespace kilomark
