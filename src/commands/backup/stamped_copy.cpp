#include "commands/backup/stamped_copy.h"

#include "base/command_error.h"
#include "base/failure_kind.h"
#include "commands/backup/backup_history.h"
#include "commands/backup/backup_pruning.h"
#include "commands/backup/backup_stamp.h"
#include "commands/backup/copy_order.h"
#include "commands/backup/path_text.h"
#include "commands/backup/whole_copy.h"

namespace kilomark {

namespace fs = std::filesystem;

const CopyKind kBackupCopy{kBackupFilePrefix, "ساخت نسخه پشتیبان ناموفق بود",
                           [](const fs::path& folder, const std::error_code& error) {
                               return "ساخت پوشه مقصد پشتیبان ناموفق بود: " + path_text(folder) + " (" +
                                      error.message() + ")";
                           }};
const CopyKind kSafetyCopy{kSafetyCopyPrefix, "ساخت نسخه پشتیبان ایمنی ناموفق بود",
                           [](const fs::path&, const std::error_code& error) {
                               return "ساخت پوشه پشتیبان ایمنی ناموفق بود: " + error.message();
                           }};

namespace {

// An absolute folder: the copy's file name then begins with "/", which SQLite never reads as a URI,
// whatever the stored destination looks like.
fs::path create_copy_folder(const fs::path& folder, const CopyKind& kind) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (!ec) fs::create_directories(absolute, ec);
    if (ec) throw CommandError(kind.folder_failure(folder, ec));
    return absolute;
}

// A copy the order does not know would be pruned before all others: no order, no copy.
void record_in_order(const fs::path& copy, const char* copy_failure) {
    try {
        record_copy_made(copy.parent_path(), copy.filename().native());
    } catch (const std::system_error& e) {
        throw CommandError(std::string(copy_failure) + ": " + e.code().message());
    }
}

}  // namespace

fs::path make_stamped_copy(const Database& db, const fs::path& folder, const CopyKind& kind, std::int64_t now,
                           const std::function<void(const fs::path&)>& on_damaged) {
    const std::string stamp = format_backup_stamp(now);
    fs::path copy;
    try {
        const fs::path absolute = create_copy_folder(folder, kind);
        try {
            Connection source = open_active_connection(db);
            copy = write_whole_copy(source, absolute, kind.prefix, stamp, kind.copy_failure);
        } catch (const CommandError& e) {
            if (!on_damaged || failure_of(e) != FailureKind::damaged_file) throw;
            copy = free_copy_name(absolute, kind.prefix, stamp);
            record_in_order(copy, kind.copy_failure);
            on_damaged(copy);
        }
    } catch (const CommandError& e) {
        // Shown on the backup card; the daily rule and pruning count successful copies only.
        record_failed_backup(db, path_text(folder / backup_file_name(kind.prefix, stamp)), now, explained_failure(e));
        throw;
    }
    const fs::path written_in = copy.parent_path();
    prune_backup_folder(written_in, copy.filename().native(), kind.prefix);
    return copy;
}

}  // namespace kilomark
