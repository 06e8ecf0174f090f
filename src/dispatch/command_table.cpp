// Every command the interface can call, by its exact name. `now` runs on the calling (main) thread;
// `as_task` runs on the worker pool and may answer out of order; `in_background` marks the whole-shop
// lists the page keeps and asks again after every change: the first call runs as a task (the first page
// waits on it), every later one on the background pool, below the page's priority (worker_pool.h);
// `own_thread` on a thread of its own, for work that may wait on the network for long. `Changes::data`
// marks a command whose success changes the shop's records (the page's wrapper then raises its
// data-changed event), `Changes::settings` one whose success changes what the shop stores besides its
// records (no event). `Replies::bytes` marks a reply of raw bytes, which the page receives as an
// ArrayBuffer.
#include "commands/backup/backup_commands.h"
#include "commands/books/books_commands.h"
#include "commands/export/export_commands.h"
#include "commands/sales/sales_commands.h"
#include "commands/sample/sample_commands.h"
#include "commands/settings/maintenance_commands.h"
#include "commands/settings/passcode.h"
#include "commands/settings/settings_commands.h"
#include "commands/shell/shell_commands.h"
#include "commands/workshop/workshop_commands.h"
#include "dispatch/dispatcher.h"

#include <algorithm>

namespace kilomark {

namespace {

constexpr CommandEntry kCommands[] = {
    // The shell's own operations, for the main window's page alone
    {"shell:app_version", Runs::now, Changes::nothing, shell_app_version},
    {"shell:open_dialog", Runs::as_task, Changes::nothing, shell_open_dialog},
    {"shell:print", Runs::now, Changes::nothing, shell_print},
    {"shell:restart", Runs::now, Changes::nothing, shell_restart},
    {"shell:updater_check", Runs::own_thread, Changes::nothing, shell_updater_check},
    {"shell:updater_download_and_install", Runs::own_thread, Changes::nothing, shell_updater_download_and_install},
    // Desktop and maintenance
    {"open_browser_url", Runs::now, Changes::nothing, open_browser_url},
    {"open_file_directory", Runs::now, Changes::nothing, open_file_directory},
    {"reset_database", Runs::now, Changes::data, reset_database},
    // Business settings
    {"set_window_title", Runs::now, Changes::nothing, set_window_title},
    {"set_tarvo_name", Runs::now, Changes::settings, set_tarvo_name},
    {"get_tarvo_data", Runs::now, Changes::nothing, get_tarvo_data},
    {"set_invoice_details", Runs::now, Changes::settings, set_invoice_details},
    {"set_currency_unit", Runs::now, Changes::settings, set_currency_unit},
    {"finish_setup", Runs::now, Changes::settings, finish_setup},
    {"get_backup_setting", Runs::now, Changes::nothing, get_backup_setting},
    {"set_backup_destination", Runs::now, Changes::settings, set_backup_destination},
    {"list_backup_history", Runs::now, Changes::nothing, list_backup_history},
    // Settings passcode
    {"set_settings_password", Runs::as_task, Changes::settings, set_settings_password},
    {"verify_settings_password", Runs::as_task, Changes::settings, verify_settings_password},
    {"get_settings_password_status", Runs::now, Changes::nothing, get_settings_password_status},
    // Invoices
    {"save_invoice", Runs::as_task, Changes::data, save_invoice},
    {"cancel_invoice", Runs::as_task, Changes::data, cancel_invoice},
    {"get_invoice", Runs::as_task, Changes::nothing, get_invoice},
    {"list_invoices", Runs::as_task, Changes::nothing, list_invoices},
    // Products, stock and pictures
    {"list_products", Runs::in_background, Changes::nothing, list_products},
    {"save_product", Runs::as_task, Changes::data, save_product},
    {"delete_product", Runs::as_task, Changes::data, delete_product},
    {"adjust_product_stock", Runs::as_task, Changes::data, adjust_product_stock},
    {"list_stock_movements", Runs::as_task, Changes::nothing, list_stock_movements},
    {"get_product_image", Runs::as_task, Changes::nothing, get_product_image, Replies::bytes},
    {"set_product_image", Runs::as_task, Changes::data, set_product_image},
    {"delete_product_image", Runs::as_task, Changes::data, delete_product_image},
    // Open invoices
    {"list_invoice_drafts", Runs::as_task, Changes::nothing, list_invoice_drafts},
    {"get_invoice_draft", Runs::as_task, Changes::nothing, get_invoice_draft},
    {"save_invoice_draft", Runs::as_task, Changes::data, save_invoice_draft},
    {"delete_invoice_draft", Runs::as_task, Changes::data, delete_invoice_draft},
    // Vehicles, their files and service reminders
    {"list_vehicles", Runs::in_background, Changes::nothing, list_vehicles},
    {"save_vehicle", Runs::as_task, Changes::data, save_vehicle},
    {"delete_vehicle", Runs::as_task, Changes::data, delete_vehicle},
    {"get_vehicle_file", Runs::as_task, Changes::nothing, get_vehicle_file},
    {"get_vehicle_counts", Runs::as_task, Changes::nothing, get_vehicle_counts},
    {"list_service_dues", Runs::in_background, Changes::nothing, list_service_dues},
    {"get_service_due_summary", Runs::in_background, Changes::nothing, get_service_due_summary},
    {"close_service_reminder", Runs::as_task, Changes::data, close_service_reminder},
    // Reports and export
    {"get_report_rows", Runs::as_task, Changes::nothing, get_report_rows},
    {"export_records", Runs::as_task, Changes::nothing, export_records},
    {"save_export_file", Runs::as_task, Changes::nothing, save_export_file},
    {"export_workbook", Runs::as_task, Changes::nothing, export_workbook},
    {"get_export_progress", Runs::now, Changes::nothing, get_export_progress},
    {"cancel_export", Runs::now, Changes::nothing, cancel_export},
    // Backups
    {"run_backup_now", Runs::as_task, Changes::nothing, run_backup_now},
    {"restore_backup", Runs::as_task, Changes::data, restore_backup},
    {"get_restore_progress", Runs::now, Changes::nothing, get_restore_progress},
    // Books
    {"list_accounts", Runs::in_background, Changes::nothing, books::list_accounts},
    {"save_account", Runs::as_task, Changes::data, books::save_account},
    {"delete_account", Runs::as_task, Changes::data, books::delete_account},
    {"list_categories", Runs::in_background, Changes::nothing, books::list_categories},
    {"save_category", Runs::as_task, Changes::data, books::save_category},
    {"delete_category", Runs::as_task, Changes::data, books::delete_category},
    {"list_parties", Runs::in_background, Changes::nothing, books::list_parties},
    {"save_party", Runs::as_task, Changes::data, books::save_party},
    {"delete_party", Runs::as_task, Changes::data, books::delete_party},
    {"get_party_statement", Runs::as_task, Changes::nothing, books::get_party_statement},
    {"list_transactions", Runs::as_task, Changes::nothing, books::list_transactions},
    {"save_transaction", Runs::as_task, Changes::data, books::save_transaction},
    {"delete_transaction", Runs::as_task, Changes::data, books::delete_transaction},
    {"list_due_expenses", Runs::in_background, Changes::nothing, books::list_due_expenses},
    {"pay_expense", Runs::as_task, Changes::data, books::pay_expense},
    {"add_monthly_expenses", Runs::as_task, Changes::data, books::add_monthly_expenses},
    {"list_cheques", Runs::as_task, Changes::nothing, books::list_cheques},
    {"list_due_cheques", Runs::in_background, Changes::nothing, books::list_due_cheques},
    {"save_cheque", Runs::as_task, Changes::data, books::save_cheque},
    {"delete_cheque", Runs::as_task, Changes::data, books::delete_cheque},
    {"clear_cheque", Runs::as_task, Changes::data, books::clear_cheque},
    {"bounce_cheque", Runs::as_task, Changes::data, books::bounce_cheque},
    {"reopen_cheque", Runs::as_task, Changes::data, books::reopen_cheque},
    // Sample shop
    {"open_sample", Runs::as_task, Changes::settings, open_sample},
    {"leave_sample", Runs::as_task, Changes::settings, leave_sample},
    {"get_sample_status", Runs::as_task, Changes::nothing, get_sample_status},
};

constexpr NameLengths name_lengths_of(std::span<const CommandEntry> commands) {
    NameLengths lengths{commands.front().name.size(), commands.front().name.size()};
    for (const CommandEntry& entry : commands) {
        lengths.shortest = std::min(lengths.shortest, entry.name.size());
        lengths.longest = std::max(lengths.longest, entry.name.size());
    }
    return lengths;
}

constexpr NameLengths kNameLengths = name_lengths_of(kCommands);

}  // namespace

std::span<const CommandEntry> command_table() { return kCommands; }

NameLengths command_name_lengths() { return kNameLengths; }

}  // namespace kilomark
