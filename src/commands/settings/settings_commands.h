/*
 * Declares the settings commands; each takes the call's Args and the App and answers with a Reply,
 * covering setup, invoice details, the tarvo name and data, the window title, the currency unit
 * and backups.
 */
#pragma once
#include "app/command_entry.h"

namespace kilomark {

Reply finish_setup(const Args& args, App& app);
Reply set_invoice_details(const Args& args, App& app);
Reply set_tarvo_name(const Args& args, App& app);
Reply get_tarvo_data(const Args& args, App& app);
Reply set_window_title(const Args& args, App& app);
Reply set_currency_unit(const Args& args, App& app);
Reply get_backup_setting(const Args& args, App& app);
Reply set_backup_destination(const Args& args, App& app);
Reply list_backup_history(const Args& args, App& app);

}  // namespace kilomark
