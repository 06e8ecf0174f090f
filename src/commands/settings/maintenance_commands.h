/*
 * Declares the browser, folder-opening and database-reset commands.
 */
#pragma once
#include "app/command_entry.h"

namespace kilomark {

Reply open_browser_url(const Args& args, App& app);
Reply open_file_directory(const Args& args, App& app);
Reply reset_database(const Args& args, App& app);

}  // namespace kilomark
