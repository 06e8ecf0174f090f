#include "app/launcher.h"

#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "app/test_settings.h"

namespace kilomark {

void launch_default_handler(const std::string& target) {
    // The handler would see only the part before a NUL: what was checked is not what would be opened.
    if (target.find('\0') != std::string::npos) throw std::runtime_error("the address holds a NUL character");
    if (const char* log = test_setting("KILOMARK_TEST_LAUNCH_LOG")) {
        std::ofstream out(log, std::ios::app);
        out << target << '\n';
        if (!out) throw std::runtime_error(std::string("cannot write ") + log);
        return;
    }
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(target.c_str()), nullptr};
    GError* error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib starts the handler through an intermediate child that it
    // reaps itself, so no zombie is left behind.
    const gboolean started = g_spawn_async(nullptr, argv, nullptr,
                                           static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                                    G_SPAWN_STDERR_TO_DEV_NULL),
                                           nullptr, nullptr, nullptr, &error);
    if (!started) {
        // The package recommends xdg-utils, so a desktop may lack it: the owner is told what to install.
        if (g_error_matches(error, G_SPAWN_ERROR, G_SPAWN_ERROR_NOENT)) {
            g_clear_error(&error);
            throw std::runtime_error(kNoOpener);
        }
        std::string text = error ? error->message : "xdg-open could not be started";
        g_clear_error(&error);
        throw std::runtime_error(text);
    }
}

}  // namespace kilomark
