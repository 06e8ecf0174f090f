/*
 * Runs the start. It picks the data folder and opens the shop files, then registers the ready
 * listener and starts a delayed fallback thread that shows the main window and closes the splash.
 * It then sets the window titles from the stored business name, publishes the database and starts
 * the daily backup. Titles are read through short-lived connections, and they fall back to the
 * default name when the file or the name cannot be read.
 */
#include "start/startup.h"

#include <glib.h>

#include <thread>

#include "base/text.h"
#include "commands/backup/daily_backup.h"
#include "store/settings.h"
#include "store/store.h"

namespace kilomark {

namespace {

constexpr const char* kDataPathMissing = "مسیر دادههای برنامه در دسترس نیست: ";
constexpr const char* kUnknownPath = "unknown path";

// The business name trimmed for the titles; the default one when it cannot be read.
std::string business_name_of(Connection& conn) {
    try {
        return trim(read_business_name(conn));
    } catch (const CommandError&) {
        return kDefaultBusinessName;
    }
}

// Both titles follow the stored name; nothing is touched when the active file cannot be opened.
void apply_titles(StartupShell& shell, const Database& db) {
    std::optional<Connection> conn;
    try {
        conn.emplace(open_connection(db.active_file()));
    } catch (const CommandError&) {
        return;
    }
    const std::string name = business_name_of(*conn);
    if (shell.has_main_window()) shell.set_main_window_title(name);
    if (shell.has_splash_window()) shell.run_splash_script(splash_title_script(name));
}

}  // namespace

std::optional<std::filesystem::path> app_data_folder() {
    const gchar* data_home = g_get_user_data_dir();
    if (!data_home || !*data_home) return std::nullopt;
    return std::filesystem::path(data_home) / kApplicationId;
}

std::string splash_title_script(const std::string& name) {
    // dump gives a quoted, escaped string literal, which the script then assigns to both the
    // element and the page title.
    const std::string literal = ordered_json(name).dump();
    return "var el = document.getElementById('splash-title') || document.querySelector('.title'); "
           "if (el) el.textContent = " +
           literal + "; document.title = " + literal + ";";
}

std::optional<std::filesystem::path> setup_data_folder(const SetupOptions& options) {
    // A given data_home gets the application id appended, just as the user's data folder does; for
    // example, /tmp/x becomes /tmp/x/com.kilomark.app.
    return options.data_home ? std::optional(*options.data_home / kApplicationId) : app_data_folder();
}

void setup_app(App& app, StartupShell& shell, const SetupOptions& options) {
    const std::optional<std::filesystem::path> data_folder = setup_data_folder(options);
    if (!data_folder) throw StartupError(std::string(kDataPathMissing) + kUnknownPath);

    Database db = open_shop_files(*data_folder);

    // Once the shop file is known to open, so that a start tried again after a restore listens once.
    shell.listen(kAppReadyEvent, [&app, &shell] { on_app_ready(app, shell); });
    // The detached thread holds the shell by reference after setup_app returns, so the shell must
    // outlive the delay.
    std::thread(run_splash_fallback, std::ref(shell), options.splash_fallback_delay).detach();

    apply_titles(shell, db);
    // The titles are read from db before it moves into app, and on_app_ready reads app.database()
    // later instead.
    app.publish_database(std::move(db));
    start_daily_backup(app);
}

void on_app_ready(App& app, StartupShell& shell) {
    if (shell.has_main_window()) {
        std::string name = kDefaultBusinessName;
        try {
            Connection conn = open_connection(app.database().active_file());
            name = business_name_of(conn);
        } catch (const CommandError&) {
        }
        shell.set_main_window_title(name);
        shell.show_main_window();
        shell.set_main_window_title(name);
        shell.focus_main_window();
    }
    if (shell.has_splash_window()) shell.close_splash_window();
}

void run_splash_fallback(StartupShell& shell, std::chrono::milliseconds delay) {
    std::this_thread::sleep_for(delay);
    if (shell.has_main_window()) {
        const std::optional<bool> visible = shell.main_window_visible();
        // An unknown visibility, as when the event loop has ended, is left alone; only a window
        // known to be hidden is shown.
        if (visible && !*visible) {
            shell.show_main_window();
            shell.focus_main_window();
        }
    }
    if (shell.has_splash_window()) shell.close_splash_window();
}

void on_second_instance(StartupShell& shell) {
    if (!shell.has_main_window()) return;
    shell.unminimize_main_window();
    shell.focus_main_window();
}

}  // namespace kilomark
