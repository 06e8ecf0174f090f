/*
 * Chooses the home page's backup warning. A failure kept outside the history wins, naming the
 * first kept one; otherwise a count of starts without a backup raises the warning once it reaches
 * kStartsWithoutBackupAlert.
 */
#include "commands/backup/backup_alert.h"

#include "commands/backup/kept_backup_failures.h"
#include "commands/backup/shop_changes.h"

namespace kilomark {

std::optional<std::string> backup_alert(const std::filesystem::path& data_folder) {
    if (const auto failures = kept_backup_failures(data_folder); !failures.empty()) {
        return "پشتیبانگیری ناموفق بود و در سابقه ثبت نشد: " + failures.front().message;
    }
    // The changes began in the start before the first one counted.
    if (const int starts = starts_without_backup(data_folder); starts >= kStartsWithoutBackupAlert) {
        // Three counted starts read as "in 4 recent runs".
        return "اطلاعات برنامه در " + std::to_string(starts + 1) + " اجرای اخیر تغییر کرده و پشتیبان جدیدی ساخته نشده است";
    }
    return std::nullopt;
}

}  // namespace kilomark
