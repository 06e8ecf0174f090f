// Every command the interface can call, by its exact name. `now` runs on the calling (main) thread;
// `as_task` runs on the worker pool and may answer out of order. `Replies::bytes` marks a reply of raw
// bytes, which the page receives as an ArrayBuffer.
#include "commands/backup/backup_commands.h"
#include "commands/books/books_commands.h"
#include "commands/export/export_commands.h"
#include "commands/sales/sales_commands.h"
#include "commands/sample/sample_commands.h"
#include "commands/settings/maintenance_commands.h"
#include "commands/settings/passcode.h"
#include "commands/settings/settings_commands.h"
#include "commands/workshop/workshop_commands.h"
#include "dispatcher.h"

#include <algorithm>

namespace kilomark {

namespace {

// Each name is the exact string the page sends. Only get_product_image gives the fourth field,
// Replies::bytes; every other entry leaves that field to its default. The set_settings_password
// and verify_settings_password entries run as tasks, while get_settings_password_status runs now.
// The table is constexpr, so both it and the name bounds computed from it exist before the program
// runs. The comments inside only group entries for reading and carry no meaning for the code.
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
    {"set_settings_password", Runs::as_task, set_settings_password},
    {"verify_settings_password", Runs::as_task, verify_settings_password},
    {"get_settings_password_status", Runs::now, get_settings_password_status},
    // Invoices
    {"save_invoice", Runs::as_task, save_invoice},
    {"cancel_invoice", Runs::as_task, cancel_invoice},
    {"get_invoice", Runs::as_task, get_invoice},
    {"list_invoices", Runs::as_task, list_invoices},
    // Products, stock and pictures
    {"list_products", Runs::as_task, list_products},
    {"save_product", Runs::as_task, save_product},
    {"delete_product", Runs::as_task, delete_product},
    {"adjust_product_stock", Runs::as_task, adjust_product_stock},
    {"list_stock_movements", Runs::as_task, list_stock_movements},
    {"get_product_image", Runs::as_task, get_product_image, Replies::bytes},
    {"set_product_image", Runs::as_task, set_product_image},
    {"delete_product_image", Runs::as_task, delete_product_image},
    // Open invoices
    {"list_invoice_drafts", Runs::as_task, list_invoice_drafts},
    {"get_invoice_draft", Runs::as_task, get_invoice_draft},
    {"save_invoice_draft", Runs::as_task, save_invoice_draft},
    {"delete_invoice_draft", Runs::as_task, delete_invoice_draft},
    // Vehicles, their files and service reminders
    {"list_vehicles", Runs::as_task, list_vehicles},
    {"save_vehicle", Runs::as_task, save_vehicle},
    {"delete_vehicle", Runs::as_task, delete_vehicle},
    {"get_vehicle_file", Runs::as_task, get_vehicle_file},
    {"list_service_dues", Runs::as_task, list_service_dues},
    {"close_service_reminder", Runs::as_task, close_service_reminder},
    // Reports and export
    {"get_report_rows", Runs::as_task, get_report_rows},
    {"export_records", Runs::as_task, export_records},
    {"save_export_file", Runs::as_task, save_export_file},
    {"export_workbook", Runs::as_task, export_workbook},
    {"get_export_progress", Runs::now, get_export_progress},
    {"cancel_export", Runs::now, cancel_export},
    // Backups
    {"run_backup_now", Runs::as_task, run_backup_now},
    {"restore_backup", Runs::as_task, restore_backup},
    // Books
    {"list_accounts", Runs::as_task, books::list_accounts},
    {"save_account", Runs::as_task, books::save_account},
    {"delete_account", Runs::as_task, books::delete_account},
    {"list_categories", Runs::as_task, books::list_categories},
    {"save_category", Runs::as_task, books::save_category},
    {"delete_category", Runs::as_task, books::delete_category},
    {"list_parties", Runs::as_task, books::list_parties},
    {"save_party", Runs::as_task, books::save_party},
    {"delete_party", Runs::as_task, books::delete_party},
    {"get_party_statement", Runs::as_task, books::get_party_statement},
    {"list_transactions", Runs::as_task, books::list_transactions},
    {"save_transaction", Runs::as_task, books::save_transaction},
    {"delete_transaction", Runs::as_task, books::delete_transaction},
    {"list_due_expenses", Runs::as_task, books::list_due_expenses},
    {"pay_expense", Runs::as_task, books::pay_expense},
    {"add_monthly_expenses", Runs::as_task, books::add_monthly_expenses},
    {"list_cheques", Runs::as_task, books::list_cheques},
    {"list_due_cheques", Runs::as_task, books::list_due_cheques},
    {"save_cheque", Runs::as_task, books::save_cheque},
    {"delete_cheque", Runs::as_task, books::delete_cheque},
    {"clear_cheque", Runs::as_task, books::clear_cheque},
    {"bounce_cheque", Runs::as_task, books::bounce_cheque},
    {"reopen_cheque", Runs::as_task, books::reopen_cheque},
    // Sample shop
    {"open_sample", Runs::as_task, open_sample},
    {"leave_sample", Runs::as_task, leave_sample},
    {"get_sample_status", Runs::as_task, get_sample_status},
};

// Takes the length of the shortest and the longest command name. Both bounds start from the first
// entry's length, not from zero; a zero start would leave shortest at zero. The span must hold at
// least one entry for front() to exist. For this table the shortest is "save_party" at 10
// characters and the longest is "get_settings_password_status" at 28. Any name shorter than the
// first bound or longer than the second therefore matches no entry.
constexpr NameLengths name_lengths_of(std::span<const CommandEntry> commands) {
    NameLengths lengths{commands.front().name.size(), commands.front().name.size()};
    // The loop visits the first entry again. That changes nothing, since the min and max of a
    // value with itself is that value.
    for (const CommandEntry& entry : commands) {
        lengths.shortest = std::min(lengths.shortest, entry.name.size());
        lengths.longest = std::max(lengths.longest, entry.name.size());
    }
    return lengths;
}

// Evaluated at compile time because the table and the function are both constexpr, so no pass over
// the table happens at run time.
constexpr NameLengths kNameLengths = name_lengths_of(kCommands);

}  // namespace

// A view over the static array. kCommands has static storage, so the span stays valid for the
// program's whole run and nothing is copied.
std::span<const CommandEntry> command_table() { return kCommands; }

// Returns the bounds fixed when the program was compiled; the table is not scanned again on each
// call.
NameLengths command_name_lengths() { return kNameLengths; }

}  // namespace kilomark
