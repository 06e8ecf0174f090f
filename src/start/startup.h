#pragma once
// The setup hook and the hand-over from the splash window to the main window. The desktop shell
// (src/shell/) builds the windows, then calls setup_app on its main thread before it delivers any page
// message; everything here speaks to the windows only through StartupShell, so it carries no toolkit.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "app/shell_port.h"

namespace kilomark {

inline constexpr const char* kApplicationId = "com.kilomark.app";
inline constexpr const char* kAppReadyEvent = "app-ready";
inline constexpr const char* kBackupsFolderName = "backups";

// What start-up needs of the windows besides what the commands need. Every operation may be called
// from any thread; one on a window that is gone does nothing.
class StartupShell : public ShellPort {
public:
    // Calls `handler` on the main thread for every page event of that name, for the life of the process.
    virtual void listen(const std::string& event, std::function<void()> handler) = 0;

    // No value when the answer cannot be had (the event loop has ended).
    virtual std::optional<bool> main_window_visible() = 0;
    virtual void show_main_window() = 0;
    virtual void focus_main_window() = 0;
    virtual void unminimize_main_window() = 0;

    virtual bool has_splash_window() const = 0;
    virtual void close_splash_window() = 0;
    // Runs a script in the splash page (once its page has loaded).
    virtual void run_splash_script(const std::string& script) = 0;
};

// What stopped the start, as far as the owner can act on it.
enum class StartupFailure {
    setup,       // the data folder or another step outside the shop file
    shop_file,   // "kilomark.db" cannot be opened or read: a backup can take its place
    newer_shop,  // "kilomark.db" was made by a later version: only that version may open it
};

// A failed setup step; what() is the step's message, in Persian.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const std::string& text, StartupFailure failure = StartupFailure::setup)
        : std::runtime_error(text), failure_(failure) {}
    StartupFailure failure() const { return failure_; }

private:
    StartupFailure failure_;
};

struct SetupOptions {
    // The folder holding the program's data folder; none = the user's data folder.
    std::optional<std::filesystem::path> data_home;
    std::chrono::milliseconds splash_fallback_delay = std::chrono::seconds(30);
};

// The user's data folder joined with the application identifier; none when it cannot be had.
std::optional<std::filesystem::path> app_data_folder();

// The file work of a start, in order: the data folder and its "backups" folder created, "kilomark.db"
// prepared (log mode, migrations, seed rows) and refused when its schema is not exactly a shop's, the
// leftovers of killed runs removed, and the sample shop reopened when it was left open. Answers the
// shared state to publish. Throws StartupError.
Database open_shop_files(const std::filesystem::path& data_folder);

// What killed runs leave and nothing else removes: the restore's scratch file, the sample shop's
// building file (each with its journal and log companions), the files an export or update began beside
// their targets (as their notes name them), and the temporary files of copies in the data folder's
// "backups" folder and in the backup folder in effect; the change mark a killed backup had set aside is
// put back. Best effort.
void remove_leftovers_of_killed_runs(const std::filesystem::path& data_folder) noexcept;

// The data folder that setup_app uses with these options; none when it cannot be had.
std::optional<std::filesystem::path> setup_data_folder(const SetupOptions& options);

// The setup hook. Throws StartupError with the failed step's message, leaving the shop file as it was;
// the caller may call it again once the owner has restored a backup.
void setup_app(App& app, StartupShell& shell, const SetupOptions& options = {});

// The listener of "app-ready": titles, shows and focuses the main window and closes the splash window.
void on_app_ready(App& app, StartupShell& shell);

// The body of the splash fallback thread.
void run_splash_fallback(StartupShell& shell, std::chrono::milliseconds delay);

// A second start of the program: restores and focuses the main window (a hidden one stays hidden).
void on_second_instance(StartupShell& shell);

// The script that writes the business name into the splash page and its title.
std::string splash_title_script(const std::string& name);

}  // namespace kilomark
