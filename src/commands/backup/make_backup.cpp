#include "commands/backup/make_backup.h"

#include "base/command_error.h"
#include "base/failure_kind.h"
#include "commands/backup/backup_history.h"
#include "commands/backup/path_text.h"
#include "commands/backup/shop_changes.h"
#include "commands/backup/stamped_copy.h"
#include "commands/backup/step_hook.h"

namespace kilomark {

namespace {

constexpr const char* kManualDone = "نسخه پشتیبان با موفقیت ساخته شد";
constexpr const char* kScheduledDone = "پشتیبانگیری خودکار روزانه با موفقیت انجام شد";

}  // namespace

BackupResult make_backup(const Database& db, const std::optional<std::filesystem::path>& destination, bool scheduled,
                         std::int64_t now) {
    // Taken before the copy reads the shop: a change made during the copy marks the shop again.
    const std::optional<int> change_mark = take_change_mark(db.data_folder);
    std::filesystem::path target;
    const std::string message = scheduled ? kScheduledDone : kManualDone;
    try {
        target = make_stamped_copy(db, destination.value_or(db.data_folder / "backups"), kBackupCopy, now);
        reached_step("pruned");
        try {
            record_backup_history(db, path_text(target), now, message);
        } catch (const CommandError& e) {
            // The copy is whole and in the folder's order; the failure is shown, kept in memory when the
            // history cannot take that row either.
            record_failed_backup(db, path_text(target), now, explained_failure(e));
            throw;
        }
    } catch (...) {
        if (change_mark) put_back_change_mark(db.data_folder, *change_mark);
        throw;
    }
    settle_change_mark(db.data_folder);
    return BackupResult{true, message, path_text(target)};
}

}  // namespace kilomark
