#pragma once
// What the commands need of the desktop shell. The real shell (src/shell/) implements it with GTK and
// WebKit; tests use a fake. The core never includes a window toolkit.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/json_args.h"

namespace kilomark {

struct FileFilter {
    std::string name;                     // shown in the dialog
    std::vector<std::string> extensions;  // without the dot
};

struct SaveDialogRequest {
    std::string title;
    std::filesystem::path default_folder;
    std::string default_name;
    std::vector<FileFilter> filters;
};

struct OpenDialogRequest {
    std::string title;
    bool directory = false;
    bool multiple = false;
    std::vector<FileFilter> filters;
    std::string default_path;
};

class ShellPort {
public:
    virtual ~ShellPort() = default;

    // Any thread: sets the main window's title when it exists; failures are ignored.
    virtual void set_main_window_title(const std::string& title) = 0;
    virtual bool has_main_window() const = 0;

    // Any thread but the main one: runs a save dialog on the main thread and waits for it. No value
    // when the user cancels.
    virtual std::optional<std::filesystem::path> ask_save_path(const SaveDialogRequest& request) = 0;

    // Opens a web address or a folder with the user's default handler, without any shell. Throws
    // std::runtime_error with the operating system's text when nothing can be started.
    virtual void open_with_default_handler(const std::string& target) = 0;

    // The shell's own operations for the main window's page (src/commands/shell/), each on the thread
    // its entry in the command table names. A shell without windows (the tests' and the benchmarks')
    // has none of them: each throws.

    // Main thread: the running program's version ("1.0.0").
    virtual std::string program_version() const;
    // Any thread but the main one: runs an open dialog on the main thread and waits for it; the chosen
    // paths, none when the user cancels.
    virtual std::vector<std::string> ask_open_paths(const OpenDialogRequest& request);
    // Main thread: prints the main window's page as its print style shows it.
    virtual void print_main_page();
    // Main thread: ends the program and starts it again (the new program file after an update).
    virtual void restart();
    // A thread of its own, for as long as the updater's limits allow: the newer release the update
    // endpoint offers, {version, currentVersion, body, date}, or null. Throws with the updater's text.
    virtual json check_for_update();
    // A thread of its own: downloads and installs the release the last check offered, when `version`
    // (if given) is that one; the progress reaches the pages as events. Answers null when the new program
    // is in place, or {package} when a packaged program kept the verified Debian package there for the
    // owner to install. Throws with the updater's text.
    virtual json install_update(const std::optional<std::string>& version);
};

}  // namespace kilomark
