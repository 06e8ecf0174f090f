#pragma once
// The shell's own operations for the main window's page, named "shell:<operation>" in the command
// table; the bridge admits them from the main window's page alone. Each asks the shell (ShellPort).
#include "app/command_entry.h"

namespace kilomark {

// {} -> "1.0.0"
Reply shell_app_version(const Args& args, App& app);
// {title?, directory?, multiple?, defaultPath?, filters?: [{name, extensions: ["db"]}]} -> a path, an
// array of paths when multiple, or null when cancelled
Reply shell_open_dialog(const Args& args, App& app);
// {} -> null; prints the main window's page
Reply shell_print(const Args& args, App& app);
// {} -> null; the program starts again
Reply shell_restart(const Args& args, App& app);
// {} -> null, or {version, currentVersion, body, date}; the updater's own time limit holds
Reply shell_updater_check(const Args& args, App& app);
// {version?} -> null once the new program file is in place; its progress reaches the page as the event
// "kilomark-updater:progress"; the page then calls "shell:restart"
Reply shell_updater_download_and_install(const Args& args, App& app);

}  // namespace kilomark
