#include "commands/backup/database_copy.h"

#include <thread>

#include "base/command_error.h"
#include "commands/backup/step_hook.h"

namespace kilomark {

HeldCopy::HeldCopy(Connection& from, Connection& into, PageCopy pass)
    : copy_(sqlite3_backup_init(into.handle(), "main", from.handle(), "main")), pass_(std::move(pass)) {
    if (!copy_) throw CommandError(std::string(pass_.start_failure) + ": " + sqlite3_errmsg(into.handle()));
    // A step of no pages takes the destination's write lock and keeps it until the copy ends.
    const int rc = sqlite3_backup_step(copy_, 0);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) fail(rc);
}

HeldCopy::~HeldCopy() {
    if (copy_) sqlite3_backup_finish(copy_);
}

void HeldCopy::fail(int rc) {
    sqlite3_backup_finish(copy_);
    copy_ = nullptr;
    // Its failures are database failures, so the owner is told what one means (a busy file, a full disk).
    with_db_error(pass_.copy_failure, [&] { throw SqliteError(rc, sqlite3_errstr(rc)); });
}

void HeldCopy::finish() {
    for (;;) {
        const int rc = sqlite3_backup_step(copy_, pass_.pages_per_step);
        if (pass_.progress) {
            const int total = sqlite3_backup_pagecount(copy_);
            pass_.progress(total - sqlite3_backup_remaining(copy_), total);
        }
        if (rc == SQLITE_DONE) break;
        // A busy destination already waited its connection's busy timeout inside the step, as every
        // write does: asking again would wait for ever on a lock another program keeps.
        if (rc != SQLITE_OK) fail(rc);
        reached_step(pass_.step);
        if (pass_.pause.count() > 0) std::this_thread::sleep_for(pass_.pause);
    }
    const int rc = sqlite3_backup_finish(copy_);
    copy_ = nullptr;
    if (rc != SQLITE_OK) with_db_error(pass_.copy_failure, [&] { throw SqliteError(rc, sqlite3_errstr(rc)); });
}

void copy_pages(Connection& from, Connection& into, const PageCopy& pass) { HeldCopy(from, into, pass).finish(); }

PageCopy restore_pass(int pages_per_step, std::chrono::milliseconds pause,
                      std::function<void(std::int64_t done, std::int64_t total)> progress) {
    return {pages_per_step, pause, "copy-step", "آمادهسازی بازیابی ناموفق بود", "بازیابی نسخه پشتیبان ناموفق بود",
            std::move(progress)};
}

void copy_database(Connection& from, Connection& into, int pages_per_step, std::chrono::milliseconds pause,
                   std::function<void(std::int64_t done, std::int64_t total)> progress) {
    copy_pages(from, into, restore_pass(pages_per_step, pause, std::move(progress)));
}

}  // namespace kilomark
