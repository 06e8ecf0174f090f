/*
 * Finds the backup folder: the stored setting when it holds more than blanks, else a folder under
 * the user's Documents folder. Documents comes from the XDG lookup, else from $HOME.
 */
#include "commands/backup/backup_destination.h"

#include <glib.h>

#include <cstdlib>

#include "base/command_error.h"
#include "base/text.h"
#include "store/settings.h"

namespace kilomark {

std::optional<std::filesystem::path> documents_folder() {
    // An empty XDG answer counts as absent, so the lookup falls through to $HOME/Documents.
    if (const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS); xdg && *xdg) {
        return std::filesystem::path(xdg);
    }
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Documents";
    return std::nullopt;
}

std::string resolve_backup_destination(const Database& db) {
    Connection conn = open_setting_file(db, Setting::backup_destination);
    std::string stored;
    try {
        // Only the query sits inside the try. Its failure becomes CommandError with the database's
        // text alone, with no leading message.
        stored = query_setting(conn, Setting::backup_destination).value_or("");
    } catch (const SqliteError& e) {
        throw CommandError(e.what());
    }
    if (!trim_view(stored).empty()) return stored;
    const auto documents = documents_folder();
    // No XDG folder and no HOME yield the empty text, which callers treat as no folder.
    return documents ? (*documents / kDefaultBackupFolderName).string() : std::string();
}

}  // namespace kilomark
