#pragma once
// The two windows of the program and every operation the core performs on them.
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app_context.h"
#include "dialogs.h"
#include "start/startup.h"
#include "updater_operations.h"

namespace kilomark::shell {

class Bridge;

class GtkShell final : public StartupShell {
public:
    GtkShell(const AppContext& context, WebKitWebContext* web_context, bool automation);

    // How the program ends to start again; set before any page can ask for it.
    void set_restart(std::function<void()> restart) { restart_ = std::move(restart); }

    // Main thread: creates both windows from the context, each page joined to the bridge, and starts
    // loading their pages. The splash window shows at once; the main window stays hidden.
    void create_windows(GtkApplication* application, Bridge& bridge);

    // Main thread; null once the window is gone.
    GtkWindow* main_window() const { return main_.window; }
    WebKitWebView* main_view() const { return main_.view; }

    // StartupShell, any thread.
    void set_main_window_title(const std::string& title) override;
    bool has_main_window() const override { return main_.alive; }
    std::optional<std::filesystem::path> ask_save_path(const SaveDialogRequest& request) override;
    void open_with_default_handler(const std::string& target) override;
    void listen(const std::string& event, std::function<void()> handler) override;
    std::optional<bool> main_window_visible() override;
    void show_main_window() override;
    void focus_main_window() override;
    void unminimize_main_window() override;
    bool has_splash_window() const override { return splash_.alive; }
    void close_splash_window() override;
    void run_splash_script(const std::string& script) override;

    // The shell's own operations (ShellPort), each on the thread its command names.
    std::string program_version() const override { return context_.version; }
    std::vector<std::string> ask_open_paths(const OpenDialogRequest& request) override;
    void print_main_page() override;
    void restart() override;
    json check_for_update() override { return updater_.check(); }
    json install_update(const std::optional<std::string>& version) override {
        return updater_.download_and_install(version);
    }

private:
    // A window and its page; emptied when the window is destroyed.
    struct ShellWindow {
        GtkWindow* window = nullptr;
        WebKitWebView* view = nullptr;
        std::atomic<bool> alive{false};
    };

    void create_window(GtkApplication* application, const WindowSpec& spec, Bridge& bridge, ShellWindow& into);
    void on_splash_loaded();

    const AppContext& context_;
    WebKitWebContext* web_context_;
    bool automation_;
    bool software_gl_;  // composite without OpenGL: it would draw with the processor (software_gl.h)
    Bridge* bridge_ = nullptr;
    std::function<void()> restart_;
    UpdaterOperations updater_;

    ShellWindow main_;
    ShellWindow splash_;

    // Scripts for the splash page that arrived before it had loaded (main thread only).
    bool splash_loaded_ = false;
    std::vector<std::string> pending_splash_scripts_;
};

}  // namespace kilomark::shell
