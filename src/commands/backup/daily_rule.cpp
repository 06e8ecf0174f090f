#include "commands/backup/daily_rule.h"

#include "base/text.h"
#include "commands/backup/backup_destination.h"
#include "commands/backup/make_backup.h"
#include "commands/backup/shop_changes.h"
#include "sqlite/column_reads.h"

namespace kilomark {

namespace {

// A row dated later than now (made while the clock ran ahead) would hold the next backup back for as
// long as the clock was ahead: only rows up to now count.
constexpr const char* kLastSuccess =
    "SELECT COALESCE(MAX(created_at), 0) FROM backup_history WHERE success=1 AND created_at <= ?1";

std::int64_t last_successful_backup(const Database& main, std::int64_t now) {
    Connection conn = open_connection(main.main_file());
    auto stmt = conn.prepare(kLastSuccess);
    stmt.bind(1, now);
    stmt.step_row();
    return integer_column(stmt, 0);
}

// Wide arithmetic: a history row far in the past or future must not overflow the difference.
bool backup_due(std::int64_t now, std::int64_t last) {
    return static_cast<__int128>(now) - last >= daily_backup_interval;
}

}  // namespace

bool daily_backup_pass(const Database& shared, std::int64_t now, DailyPass pass) {
    const Database main = main_database_of(shared.data_folder);
    const bool changed_before_start = pass == DailyPass::at_start && shop_changed_since_backup(main.data_folder);
    bool made = false;
    try {
        const std::string folder = trim(resolve_backup_destination(main));
        // No stored folder and no Documents folder: no backup.
        if (!folder.empty() && (changed_before_start || backup_due(now, last_successful_backup(main, now)))) {
            make_backup(main, std::filesystem::path(folder), true, now);
            made = true;
        }
    } catch (const std::exception&) {
        // Reported nowhere else; the next pass tries again.
    }
    if (changed_before_start && !made) count_start_without_backup(main.data_folder);
    return made;
}

void run_daily_backup(const std::function<Database()>& database, const DailyBackupWait& wait, const Clock& clock) {
    if (!wait(kFirstDailyWait)) return;
    DailyPass pass = DailyPass::at_start;
    do {
        try {
            daily_backup_pass(database(), clock(), pass);
            pass = DailyPass::hourly;
        } catch (const std::exception&) {
            // The state is not published yet: nothing to back up in this pass.
        }
    } while (wait(kDailyCheckWait));
}

}  // namespace kilomark
