#include "commands/backup/backup_commands.h"

#include <optional>

#include "app/blocking_job.h"
#include "base/clock.h"
#include "base/text.h"
#include "commands/backup/backup_destination.h"
#include "commands/backup/make_backup.h"
#include "commands/backup/restore.h"
#include "commands/backup/restore_progress.h"
#include "commands/backup/shop_changes.h"

namespace kilomark {

// Always backs up "kilomark.db", also while the sample shop is open, into the folder in effect; no
// folder (none stored, no Documents folder) means the data folder's "backups".
Reply run_backup_now(const Args&, App& app) {
    const Database main = main_database_of(app.database().data_folder);
    const std::string folder = trim(resolve_backup_destination(main));
    std::optional<std::filesystem::path> destination;
    if (!folder.empty()) destination = folder;
    const BackupResult result = run_blocking_job(app, "اجرای پشتیبانگیری ناموفق بود", [main, destination] {
        return make_backup(main, destination, false, now_unix_seconds());
    });
    return Reply::of(to_json(result));
}

namespace {

// The keeper's idle connection holds a shared lock on the shop's file for as long as it is open. A
// restore over a damaged shop may have to write the file without its log, which needs the file to
// itself: with the keeper open that write waits forever. The keeper lets go for the restore once the
// chosen file has passed its checks: the keeper's close may fold the log into the file, which a refused
// file must not cause.
class LogKeeperLetGo {
public:
    explicit LogKeeperLetGo(App& app) : app_(app) { app_.close_log_keeper(); }
    ~LogKeeperLetGo() { app_.reopen_log_keeper(); }
    LogKeeperLetGo(const LogKeeperLetGo&) = delete;
    LogKeeperLetGo& operator=(const LogKeeperLetGo&) = delete;

private:
    App& app_;
};

}  // namespace

Reply restore_backup(const Args& args, App& app) {
    const std::filesystem::path source = args.text("source");
    const Database db = app.database();
    if (db.sample_active()) {
        throw CommandError("در حالت اتوسرویس نمونه بازیابی پشتیبان ممکن نیست؛ اول «شروع کار واقعی» را بزنید");
    }
    // A relative path would be read against the program's working folder, which the page knows nothing of.
    if (!source.is_absolute()) throw CommandError("مسیر فایل نسخه پشتیبان باید کامل و از ریشه باشد");
    // A NUL byte ends the name for the system, which would then look at another file than the one named.
    const bool cut_name = source.native().find('\0') != std::string::npos;
    std::error_code ec;
    if (cut_name || !std::filesystem::is_regular_file(source, ec)) throw CommandError("فایل نسخه پشتیبان پیدا نشد");
    const BackupResult result = run_blocking_job(app, "اجرای بازیابی پشتیبان ناموفق بود", [db, source, &app] {
        std::optional<LogKeeperLetGo> let_go;
        return restore_from_file(db, source, now_unix_seconds, [&] { let_go.emplace(app); });
    });
    // The shop now holds a backup's content, and its safety copy what it held before.
    clear_change_mark(db.data_folder);
    return Reply::of(to_json(result));
}

Reply get_restore_progress(const Args&, App&) { return Reply::of(restore_progress().snapshot()); }

}  // namespace kilomark
