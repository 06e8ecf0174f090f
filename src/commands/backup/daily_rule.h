#pragma once
// The daily backup: one minute after start, then once an hour, a backup of "kilomark.db" is made when
// the newest successful history row dated no later than now is at least a day old. The first pass of a
// start also makes one when the shop changed since its newest backup, whatever the clock says: a clock
// that shows the same moment at every start (a flat clock battery) never shows a day gone by.
#include <chrono>
#include <cstdint>
#include <functional>

#include "base/clock.h"
#include "store/store.h"

namespace kilomark {

inline constexpr std::int64_t daily_backup_interval = 86400;
inline constexpr std::chrono::seconds kFirstDailyWait{60};
inline constexpr std::chrono::seconds kDailyCheckWait{3600};

// Blocks for the given time; answers false to end the loop (the program's own wait never does).
using DailyBackupWait = std::function<bool(std::chrono::seconds)>;

enum class DailyPass { at_start, hourly };

// One check, with the shared state as it is now. Every failure ends the pass quietly (the backup's own
// failure is recorded for the backup card); a start that found the shop changed and made no backup is
// counted for the home page's alert. True when a backup was made.
bool daily_backup_pass(const Database& shared, std::int64_t now, DailyPass pass = DailyPass::hourly);

// The body of the daily backup thread: waits 60 s, then a pass and a wait of 3600 s, again and again.
// `database` looks the shared state up at every pass.
void run_daily_backup(const std::function<Database()>& database, const DailyBackupWait& wait, const Clock& clock);

}  // namespace kilomark
