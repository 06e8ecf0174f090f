#pragma once
// What the commands need of the desktop shell. The real shell (src/shell/) implements it with GTK and
// WebKit; tests use a fake. The core never includes a window toolkit.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
};

}  // namespace kilomark
