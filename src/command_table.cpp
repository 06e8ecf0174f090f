// Every command the interface can call, by its exact name. `now` runs on the calling (main) thread;
// `as_task` runs on the worker pool and may answer out of order.
#include "dispatcher.h"
#include "maintenance_commands.h"
#include "commands/sample/sample_commands.h"
#include "passcode.h"
#include "settings_commands.h"

namespace kilomark {

namespace {

constexpr CommandEntry kCommands[] = {
    // Shell and maintenance
    {"open_browser_url", Runs::now, open_browser_url},
    {"open_file_directory", Runs::now, open_file_directory},
    {"reset_database", Runs::now, reset_database},
    // Business settings
    {"set_window_title", Runs::now, set_window_title},
    {"set_tarvo_name", Runs::now, set_tarvo_name},
    {"get_tarvo_data", Runs::now, get_tarvo_data},
    {"set_invoice_details", Runs::now, set_invoice_details},
    {"set_currency_unit", Runs::now, set_currency_unit},
    {"finish_setup", Runs::now, finish_setup},
    {"get_backup_setting", Runs::now, get_backup_setting},
    {"set_backup_destination", Runs::now, set_backup_destination},
    {"list_backup_history", Runs::now, list_backup_history},
    // Settings passcode
    {"set_settings_password", Runs::now, set_settings_password},
    {"verify_settings_password", Runs::now, verify_settings_password},
    {"get_settings_password_status", Runs::now, get_settings_password_status},
    // Sample shop
    {"open_sample", Runs::as_task, open_sample},
    {"leave_sample", Runs::as_task, leave_sample},
    {"get_sample_status", Runs::as_task, get_sample_status},
};

}  // namespace

std::span<const CommandEntry> command_table() { return kCommands; }

}  // namespace kilomark
