/*
 * Hooks the main window's delete-event so that a close during a restore waits. The page is told
 * once through a page event, and a timer looks every 100 ms and closes the window once the restore
 * has ended. With no restore running, the close goes to ask_page_before_closing.
 * quit_after_restore waits in the same way before running before_quit and quitting the
 * application.
 */
#include "close_guard.h"

#include <string>

#include "close_question.h"
#include "commands/backup/restore_progress.h"

namespace kilomark::shell {

namespace {

// How often a waiting close looks whether the restore has ended.
constexpr guint kLookEveryMs = 100;
// Marks a close already waiting, so a repeated close neither tells the page again nor adds a
// second timer.
constexpr const char* kWaitingKey = "kilomark-close-waits";

gboolean close_when_restored(gpointer data) {
    auto* window = static_cast<GtkWindow*>(data);
    if (restore_progress().running()) return G_SOURCE_CONTINUE;
    // The mark is cleared first, so the delete-event that this close raises goes on to ask the
    // page.
    g_object_set_data(G_OBJECT(window), kWaitingKey, nullptr);
    gtk_window_close(window);
    return G_SOURCE_REMOVE;
}

gboolean on_delete(GtkWidget* widget, GdkEvent*, gpointer view) {
    if (!restore_progress().running()) return ask_page_before_closing(GTK_WINDOW(widget), WEBKIT_WEB_VIEW(view));
    if (!g_object_get_data(G_OBJECT(widget), kWaitingKey)) {
        g_object_set_data(G_OBJECT(widget), kWaitingKey, GINT_TO_POINTER(1));
        const std::string script = std::string("window.dispatchEvent(new CustomEvent('") + kCloseAfterRestoreEvent + "'))";
        webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
        // The timer holds its own reference to the window, released when the source is removed.
        g_timeout_add_full(G_PRIORITY_DEFAULT, kLookEveryMs, close_when_restored, g_object_ref(widget), g_object_unref);
    }
    return TRUE;
}

struct Quit {
    GApplication* application;
    std::function<void()> before_quit;
};

gboolean quit_when_restored(gpointer data) {
    if (restore_progress().running()) return G_SOURCE_CONTINUE;
    auto* quit = static_cast<Quit*>(data);
    quit->before_quit();
    g_application_quit(quit->application);
    return G_SOURCE_REMOVE;
}

}  // namespace

void quit_after_restore(GApplication* application, std::function<void()> before_quit) {
    auto* quit = new Quit{application, std::move(before_quit)};
    // Tried once at once: with no restore running, the quit happens in this turn and no timer is
    // added.
    if (quit_when_restored(quit) == G_SOURCE_REMOVE) {
        delete quit;
        return;
    }
    g_timeout_add_full(G_PRIORITY_DEFAULT, kLookEveryMs, quit_when_restored, quit,
                       [](gpointer data) { delete static_cast<Quit*>(data); });
}

void close_after_restore(GtkWindow* window, WebKitWebView* view) {
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), view);
}

}  // namespace kilomark::shell
