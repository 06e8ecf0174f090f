/*
 * GtkShell builds the splash and main windows, each a WebKit view joined to the bridge, and
 * carries out the core's window operations from any thread. Operations that touch GTK are handed
 * to run_on_main, and each one checks its window record first, because the destroy handler empties
 * a record as soon as its window is gone. Operations that need an answer share a promise with the
 * queued lambda and wait on its future; main_window_visible gives up after kAnswerWait. Scripts
 * for the splash page that arrive before the page has finished loading are queued and replayed by
 * on_splash_loaded. Events and listeners reach the bridge only after create_windows has set
 * bridge_.
 */
#include "windows.h"

#include <chrono>
#include <future>
#include <memory>

#include "app/launcher.h"
#include "bridge.h"
#include "close_guard.h"
#include "main_thread.h"
#include "navigation_policy.h"
#include "printing.h"
#include "software_gl.h"
#include "window_icon.h"

namespace kilomark::shell {

namespace {

// How long main_window_visible waits for the main thread before answering with no value.
constexpr auto kAnswerWait = std::chrono::seconds(5);

// The RGBA visual is used only when the screen offers one; the app-paintable flag and the clear
// page background are applied either way.
void make_transparent(GtkWindow* window, WebKitWebView* view) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(window), visual);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
}

// Both windows use the program's icon (no window sets one of its own).
void set_default_icon() {
    // The icon bytes are decoded through a loader, and the default icon is set only when both the
    // write and the close succeed. On failure the windows keep the toolkit's default icon.
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    if (gdk_pixbuf_loader_write(loader, kWindowIconPng.data(), kWindowIconPng.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) gtk_window_set_default_icon(icon);
    }
    // Released on every path, after the pixbuf it owns has been handed to GTK.
    g_object_unref(loader);
}

}  // namespace

// The updater's callback may run on any thread, so it moves the event and payload into a lambda
// for the main thread. An event that arrives before create_windows has set bridge_ is dropped.
GtkShell::GtkShell(const AppContext& context, WebKitWebContext* web_context, bool automation)
    : context_(context),
      web_context_(web_context),
      automation_(automation),
      software_gl_(gl_draws_in_software()),
      updater_(context.version, [this](std::string event, std::string payload) {
          run_on_main([this, event = std::move(event), payload = std::move(payload)] {
              if (bridge_) bridge_->emit_to_pages(event, payload);
          });
      }) {}

// Builds one window from its spec into `into`. The first view created gets web_context_ and the
// automation flag, and a later view is related to it. For example, when the splash spec comes
// first, the main view is related to the splash view.
void GtkShell::create_window(GtkApplication* application, const WindowSpec& spec, Bridge& bridge,
                             ShellWindow& into) {
    const bool is_main = spec.label == kMainWindow;
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE, nullptr);
    // Set on the settings before the view is built, so the first page is already loaded under this
    // policy.
    if (software_gl_) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The second window's page shares the first one's web process: starting a process of its own beside
    // the splash's delays the main window (bench/startup.sh). A related view takes its context
    // and automation flag from the view it shares with (the web view refuses either given beside it), so
    // under automation both views carry the flag.
    WebKitWebView* first = splash_.view ? splash_.view : main_.view;
    // "is-controlled-by-automation" is set only on the view that has no related view.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, first ? "related-view" : "web-context",
        first ? static_cast<gpointer>(first) : static_cast<gpointer>(web_context_), "settings", settings,
        "user-content-manager", webkit_user_content_manager_new(), "is-controlled-by-automation", automation_ && !first,
        nullptr));
    g_object_unref(settings);
    // Navigation policy, the bridge, file-input answers and printing are all hooked up before the
    // page load below, so the first page is already covered.
    keep_to_own_pages(view);
    bridge.attach(view, spec.label);
    answer_file_inputs_for_tests(view);
    if (is_main) handle_printing(view);

    GtkWindow* window = GTK_WINDOW(gtk_application_window_new(application));
    gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
    gtk_window_set_role(window, spec.label.c_str());
    // The title stays empty until set_main_window_title is called.
    gtk_window_set_title(window, "");
    gtk_window_set_default_size(window, spec.width, spec.height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window, spec.resizable);
    gtk_window_set_decorated(window, spec.decorated);
    gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar);
    // A single flag, skip_taskbar, controls both the taskbar hint and the pager hint.
    gtk_window_set_skip_pager_hint(window, spec.skip_taskbar);
    gtk_window_set_focus_on_map(window, spec.focus_on_map);
    // Applied only when min_width is positive; min_height is passed as it stands.
    if (spec.min_width > 0) gtk_widget_set_size_request(GTK_WIDGET(view), spec.min_width, spec.min_height);
    if (spec.transparent) make_transparent(window, view);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));

    const std::string uri = "app://localhost/" + spec.page;
    webkit_web_view_load_uri(view, uri.c_str());

    // alive is atomic so that has_main_window and has_splash_window can read it from other
    // threads.
    into.window = window;
    into.view = view;
    into.alive = true;
    // `into` is a member of this shell, so the pointer passed as data stays valid for as long as
    // the window does. Clearing the record makes every queued operation that runs later see null
    // and do nothing.
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* gone = static_cast<ShellWindow*>(data);
                         gone->alive = false;
                         gone->window = nullptr;
                         gone->view = nullptr;
                     }),
                     &into);
    if (is_main) close_after_restore(window, view);
    // The view was shown earlier, so showing the window reveals the page as well.
    if (spec.visible) gtk_widget_show(GTK_WIDGET(window));
}

// Windows are created in the order of context_.windows, and a spec whose label is neither main nor
// splash is skipped.
void GtkShell::create_windows(GtkApplication* application, Bridge& bridge) {
    bridge_ = &bridge;
    set_default_icon();
    for (const WindowSpec& spec : context_.windows) {
        if (spec.label == kMainWindow) {
            create_window(application, spec, bridge, main_);
        } else if (spec.label == kSplashWindow) {
            create_window(application, spec, bridge, splash_);
            // Connected after create_window has started the load; the load's events arrive later
            // through the main loop.
            g_signal_connect(splash_.view, "load-changed",
                             G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                                 // Only WEBKIT_LOAD_FINISHED marks the splash page as loaded.
                                 if (event == WEBKIT_LOAD_FINISHED) static_cast<GtkShell*>(data)->on_splash_loaded();
                             }),
                             this);
        }
    }
}

void GtkShell::on_splash_loaded() {
    splash_loaded_ = true;
    // splash_loaded_ is set before the queue is emptied and replayed, so none of the replayed
    // scripts is queued again.
    for (const std::string& script : std::exchange(pending_splash_scripts_, {})) run_splash_script(script);
}

void GtkShell::set_main_window_title(const std::string& title) {
    // The title is copied into the lambda because the caller's string may no longer exist when the
    // lambda runs.
    run_on_main([this, title] {
        if (main_.window) gtk_window_set_title(main_.window, title.c_str());
    });
}

std::optional<std::filesystem::path> GtkShell::ask_save_path(const SaveDialogRequest& request) {
    // The promise is shared, so it stays alive until both the dialog's callback and this caller
    // are done with it. A caller on another thread simply blocks in future.get until the dialog
    // answers.
    auto answer = std::make_shared<std::promise<std::optional<std::filesystem::path>>>();
    auto future = answer->get_future();
    run_on_main([this, request, answer] {
        show_save_dialog(main_.window, request, [answer](std::optional<std::filesystem::path> path) {
            answer->set_value(std::move(path));
        });
    });
    if (on_main_thread()) {
        // Called on the main thread itself: keep the loop turning until the dialog has answered.
        while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) g_main_context_iteration(nullptr, TRUE);
    }
    return future.get();
}

// This method does not turn the main loop while it waits; it blocks in future.get until the main
// thread has run the dialog.
std::vector<std::string> GtkShell::ask_open_paths(const OpenDialogRequest& request) {
    auto answer = std::make_shared<std::promise<std::vector<std::string>>>();
    auto future = answer->get_future();
    run_on_main([this, request, answer] {
        show_open_dialog(main_.window, request, [answer](std::vector<std::string> paths) { answer->set_value(std::move(paths)); });
    });
    return future.get();
}

void GtkShell::print_main_page() {
    // print_page runs on the calling thread; nothing is done once the main view has been cleared.
    if (main_.view) print_page(main_.view);
}

void GtkShell::restart() {
    // After the current call has been answered.
    g_idle_add_once([](gpointer data) { (*static_cast<std::function<void()>*>(data))(); }, &restart_);
}

void GtkShell::open_with_default_handler(const std::string& target) { launch_default_handler(target); }

void GtkShell::listen(const std::string& event, std::function<void()> handler) {
    // The lambda is mutable so the handler can be moved on into the bridge. It is dropped when no
    // bridge has been set.
    run_on_main([this, event, handler = std::move(handler)]() mutable {
        if (bridge_) bridge_->listen(event, std::move(handler));
    });
}

// There are three outcomes: the window's visibility, no value when there is no main window, and no
// value when the main thread has not answered within kAnswerWait. The shared promise keeps a late
// answer harmless.
std::optional<bool> GtkShell::main_window_visible() {
    auto answer = std::make_shared<std::promise<std::optional<bool>>>();
    auto future = answer->get_future();
    run_on_main([this, answer] {
        answer->set_value(main_.window ? std::optional(static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(main_.window))))
                                       : std::nullopt);
    });
    if (future.wait_for(kAnswerWait) != std::future_status::ready) return std::nullopt;
    return future.get();
}

void GtkShell::show_main_window() {
    run_on_main([this] {
        if (main_.window) gtk_widget_show(GTK_WIDGET(main_.window));
    });
}

void GtkShell::focus_main_window() {
    run_on_main([this] {
        // Focusing never shows a hidden window.
        if (!main_.window || !gtk_widget_get_visible(GTK_WIDGET(main_.window))) return;
        // The window is presented first, then focus is moved to the view so that keyboard input
        // goes to the page.
        gtk_window_present(main_.window);
        gtk_widget_grab_focus(GTK_WIDGET(main_.view));
    });
}

void GtkShell::unminimize_main_window() {
    run_on_main([this] {
        if (main_.window) gtk_window_deiconify(main_.window);
    });
}

void GtkShell::close_splash_window() {
    run_on_main([this] {
        // Destroying the window triggers the destroy handler, which empties splash_ and makes
        // has_splash_window false.
        if (splash_.window) gtk_widget_destroy(GTK_WIDGET(splash_.window));
    });
}

// Every check runs on the main thread. A script is dropped once the splash view is gone and queued
// while its page is still loading. It is then evaluated as a NUL-terminated string (length -1),
// with no callback, so its result and any error are ignored.
void GtkShell::run_splash_script(const std::string& script) {
    run_on_main([this, script] {
        if (!splash_.view) return;
        if (!splash_loaded_) {
            pending_splash_scripts_.push_back(script);
            return;
        }
        webkit_web_view_evaluate_javascript(splash_.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    });
}

}  // namespace kilomark::shell
