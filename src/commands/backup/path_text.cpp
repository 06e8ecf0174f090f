/*
 * Converts the path's native bytes into valid UTF-8 through GLib, copying the text before freeing
 * GLib's buffer.
 */
#include "commands/backup/path_text.h"

#include <glib.h>

namespace kilomark {

std::string path_text(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
    std::string text(valid);
    g_free(valid);
    return text;
}

}  // namespace kilomark
