/*
 * Commands for the sample shop. open_sample builds or reopens it in a blocking job and then
 * retitles the window. leave_sample stores the choice of the real shop and lowers the shared
 * sample flag. get_sample_status reports whether the sample is active, whether its file exists and
 * whether the first-run choice is still due. In both directions the choice is stored before the
 * flag moves.
 */
#include "commands/sample/sample_commands.h"

#include "app/blocking_job.h"
#include "commands/backup/step_hook.h"
#include "commands/sample/demo/database_empty.h"
#include "commands/sample/sample_build.h"
#include "commands/sample/sample_flag.h"
#include "commands/settings/window_title.h"
#include "store/settings.h"

namespace kilomark {

namespace {

// The first-run choice is due only for a user who never chose, never finished the setup of the real
// shop, and whose real file holds no shop records.
bool welcome_due(Connection& main) {
    if (read_setting(main, Setting::welcome_done) == "1") return false;
    if (read_setting(main, Setting::setup_done) == "1") return false;
    try {
        // A CommandError here means the file already holds shop records, which counts as not due
        // rather than as a failure.
        check_database_empty(main);
        return true;
    } catch (const CommandError&) {
        return false;
    }
}

}  // namespace

Reply open_sample(const Args& args, App& app) {
    const bool fresh = args.boolean("fresh");
    const Database db = app.database();
    run_blocking_job(app, "ساخت اتوسرویس نمونه ناموفق بود",
                     [folder = db.data_folder, flag = db.sample_mode, fresh] { build_sample_shop(folder, flag, fresh); });
    refresh_window_title(app.shell(), db);
    return Reply::null();
}

Reply leave_sample(const Args&, App& app) {
    const Database db = app.database();
    store_sample_choice(db.main_file(), "0");
    reached_step("sample-left");
    if (db.sample_mode) db.sample_mode->exchange(false);
    refresh_window_title(app.shell(), db);
    return Reply::null();
}

Reply get_sample_status(const Args&, App& app) {
    const Database db = app.database();
    Connection main = open_connection(db.main_file());
    const bool due = welcome_due(main);
    return Reply::of(ordered_json{{"active", db.sample_active()},
                                  {"exists", is_regular_database_file(db.sample_file())},
                                  {"welcomeDue", due}});
}

}  // namespace kilomark
