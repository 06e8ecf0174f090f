/*
 * Turns a count of Unix seconds into the UTC stamp "YYYY-MM-DD_hh-mm-ss" with std::chrono calendar
 * types.
 */
#include "commands/backup/backup_stamp.h"

#include <chrono>
#include <cstdio>

namespace kilomark {

std::string format_backup_stamp(std::int64_t unix_seconds) {
    using namespace std::chrono;
    const sys_seconds at{seconds(unix_seconds)};
    // floor rounds down, so a negative count lands on the day before: -1 gives
    // 1969-12-31_23-59-59.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u_%02d-%02d-%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace kilomark
