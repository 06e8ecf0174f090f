/*
 * Puts the stored business name in the main window's title; when there is no main window it does
 * nothing, and when reading the name throws CommandError it uses kDefaultBusinessName.
 */
#include "commands/settings/window_title.h"

#include "base/command_error.h"
#include "store/settings.h"

namespace kilomark {

void refresh_window_title(ShellPort& shell, const Database& db) {
    if (!shell.has_main_window()) return;
    std::string name = kDefaultBusinessName;
    try {
        name = read_tarvo_data(db).tarvo_name;
    } catch (const CommandError&) {
    }
    shell.set_main_window_title(name);
}

}  // namespace kilomark
