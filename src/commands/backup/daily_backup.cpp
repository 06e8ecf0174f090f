/*
 * Runs the daily backup loop on a detached thread. It looks up the app's database at each pass and
 * waits by sleeping, so the loop never ends.
 */
#include "commands/backup/daily_backup.h"

#include <thread>

#include "commands/backup/daily_rule.h"

namespace kilomark {

void start_daily_backup(App& app) {
    std::thread([&app] {
        run_daily_backup([&app] { return app.database(); },
                         [](std::chrono::seconds time) {
                             std::this_thread::sleep_for(time);
                             return true;
                         },
                         now_unix_seconds);
    }).detach();
}

}  // namespace kilomark
