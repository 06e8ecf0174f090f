#include "commands/backup/daily_rule.h"

#include "commands/backup/backup_destination.h"
#include "commands/backup/make_backup.h"
#include "sqlite/column_reads.h"
#include "text.h"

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

bool daily_backup_pass(const Database& shared, std::int64_t now) {
    try {
        const Database main = main_database_of(shared.data_folder);
        const std::string folder = trim(resolve_backup_destination(main));
        if (folder.empty()) return false;  // no stored folder and no Documents folder
        if (!backup_due(now, last_successful_backup(main, now))) return false;
        make_backup(main, std::filesystem::path(folder), true, now);
        return true;
    } catch (const std::exception&) {
        return false;  // reported nowhere; the next pass tries again
    }
}

void run_daily_backup(const std::function<Database()>& database, const DailyBackupWait& wait, const Clock& clock) {
    if (!wait(kFirstDailyWait)) return;
    do {
        try {
            daily_backup_pass(database(), clock());
        } catch (const std::exception&) {
            // The state is not published yet: nothing to back up in this pass.
        }
    } while (wait(kDailyCheckWait));
}

}  // namespace kilomark
