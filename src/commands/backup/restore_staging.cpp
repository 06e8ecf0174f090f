#include "commands/backup/restore_staging.h"

#include <unistd.h>

#include "commands/backup/backup_history.h"
#include "commands/backup/database_copy.h"
#include "commands/backup/restore_checks.h"
#include "row_check.h"
#include "schema_check.h"
#include "settings.h"
#include "store.h"

namespace kilomark {

namespace {
// A scratch file needs no journal on the disk and no flush: whatever fails, it is thrown away, and the
// shop's file receives its pages through its own write-ahead log.
constexpr const char* kScratchPragmas = "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;";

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

Connection stage_restored_content(Connection& backup, const std::filesystem::path& staging) {
    remove_restore_staging(staging);
    Connection scratch = open_connection(staging);
    with_db_error("آمادهسازی بازیابی ناموفق بود", [&] { scratch.execute(kScratchPragmas); });
    copy_database(backup, scratch, -1, std::chrono::milliseconds(0));
    run_migrations(scratch);
    require_restorable_content(scratch);
    return scratch;
}

void record_restore(Connection& staged, const RestoreRecord& record) {
    write_setting(staged, "sample_open", "0");
    record_backup_history(staged, record.source_text, record.created_at, record.message);
}

}  // namespace kilomark
