#include "commands/backup/database_copy.h"

#include <thread>

#include "command_error.h"
#include "commands/backup/step_hook.h"

namespace kilomark {

void copy_pages(Connection& from, Connection& into, const PageCopy& pass) {
    sqlite3_backup* copy = sqlite3_backup_init(into.handle(), "main", from.handle(), "main");
    if (!copy) throw CommandError(std::string(pass.start_failure) + ": " + sqlite3_errmsg(into.handle()));
    // Its failures are database failures, so the owner is told what one means (a busy file, a full disk).
    with_db_error(pass.copy_failure, [&] {
        for (;;) {
            const int rc = sqlite3_backup_step(copy, pass.pages_per_step);
            if (rc == SQLITE_DONE) break;
            // A busy destination already waited its connection's busy timeout inside the step, as every
            // write does: asking again would wait for ever on a lock another program keeps.
            if (rc == SQLITE_OK) {
                reached_step(pass.step);
                if (pass.pause.count() > 0) std::this_thread::sleep_for(pass.pause);
                continue;
            }
            sqlite3_backup_finish(copy);
            throw SqliteError(rc, sqlite3_errstr(rc));
        }
        if (const int rc = sqlite3_backup_finish(copy); rc != SQLITE_OK) throw SqliteError(rc, sqlite3_errstr(rc));
    });
}

void copy_database(Connection& from, Connection& into, int pages_per_step, std::chrono::milliseconds pause) {
    copy_pages(from, into,
               {pages_per_step, pause, "copy-step", "آمادهسازی بازیابی ناموفق بود", "بازیابی نسخه پشتیبان ناموفق بود"});
}

}  // namespace kilomark
