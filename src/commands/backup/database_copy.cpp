#include "commands/backup/database_copy.h"

#include <thread>

#include "command_error.h"
#include "commands/backup/step_hook.h"

namespace kilomark {

void copy_database(Connection& from, Connection& into, int pages_per_step, std::chrono::milliseconds pause) {
    sqlite3_backup* copy = sqlite3_backup_init(into.handle(), "main", from.handle(), "main");
    if (!copy) throw CommandError(std::string("آمادهسازی بازیابی ناموفق بود: ") + sqlite3_errmsg(into.handle()));
    // Its failures are database failures, so the owner is told what one means (a busy file, a full disk).
    with_db_error("بازیابی نسخه پشتیبان ناموفق بود", [&] {
        for (;;) {
            const int rc = sqlite3_backup_step(copy, pages_per_step);
            if (rc == SQLITE_DONE) break;
            // A busy destination already waited its connection's busy timeout inside the step, as every
            // write does: asking again would wait for ever on a lock another program keeps.
            if (rc == SQLITE_OK) {
                reached_step("copy-step");
                std::this_thread::sleep_for(pause);
                continue;
            }
            sqlite3_backup_finish(copy);
            throw SqliteError(rc, sqlite3_errstr(rc));
        }
        if (const int rc = sqlite3_backup_finish(copy); rc != SQLITE_OK) throw SqliteError(rc, sqlite3_errstr(rc));
    });
}

}  // namespace kilomark
