#include "commands/backup/restore_staging.h"

#include <unistd.h>

#include "checks/row_check.h"
#include "checks/schema_check.h"
#include "commands/backup/backup_history.h"
#include "commands/backup/database_copy.h"
#include "commands/backup/restore_checks.h"
#include "store/settings.h"
#include "store/store.h"

namespace kilomark {

namespace {
// A scratch file needs no journal on the disk and no flush: whatever fails, it is thrown away, and the
// shop's file receives its pages through its own write-ahead log.
constexpr const char* kScratchPragmas = "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;";
// Pages per step of the copy into the scratch file: steps only so that the page can show its progress.
constexpr int kStagingPagesPerStep = 4096;

// The copy into the shop's file, which keeps its write-ahead log, cannot change that file's page size
// (SQLite refuses it as a write to a read-only database), so a backup of another page size (8192, 512)
// is rewritten here, in the scratch file, which has no such log.
void give_page_size(Connection& scratch, int page_size) {
    if (page_size <= 0) return;
    with_db_error("آمادهسازی بازیابی ناموفق بود", [&] {
        const std::int64_t current = [&] {
            auto read = scratch.prepare("PRAGMA page_size");
            read.step_row();
            return read.int64(0);
        }();
        if (current == page_size) return;
        scratch.execute(("PRAGMA page_size = " + std::to_string(page_size) + "; VACUUM;").c_str());
    });
}

// Checked once the migrations have brought the scratch copy to this version, and before the restore
// writes its own rows into it: whatever a backup brings (a trigger above all) is refused before it could
// run on those rows, and whatever it did to the scratch copy during the migrations is checked with the
// rest, as the copy's rows are held against the shop's schema and limits.
void require_restorable_content(Connection& staged) {
    require_shop_schema(staged, kSchemaRefused);
    require_rows_within_limits(staged, kRowsRefused);
}

}  // namespace

void remove_restore_staging(const std::filesystem::path& staging) noexcept {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((staging.native() + suffix).c_str());
}

Connection stage_restored_content(Connection& backup, const std::filesystem::path& staging, int page_size,
                                  const std::function<void(std::int64_t done, std::int64_t total)>& progress) {
    remove_restore_staging(staging);
    Connection scratch = open_connection(staging);
    with_db_error("آمادهسازی بازیابی ناموفق بود", [&] { scratch.execute(kScratchPragmas); });
    PageCopy pass = restore_pass(kStagingPagesPerStep, std::chrono::milliseconds(0), progress);
    pass.step = "staging-step";  // the crash test's "copy-step" seams are those of the copy into the shop
    copy_pages(backup, scratch, pass);
    give_page_size(scratch, page_size);
    run_migrations(scratch);
    require_restorable_content(scratch);
    return scratch;
}

void record_restore(Connection& staged, const RestoreRecord& record) {
    write_setting(staged, Setting::sample_open, "0");
    record_backup_history(staged, record.source_text, record.created_at, record.message);
}

}  // namespace kilomark
