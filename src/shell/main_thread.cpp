#include "main_thread.h"

#include <glib.h>

namespace kilomark::shell {

void run_on_main(std::function<void()> work) {
    if (on_main_thread()) {
        work();
        return;
    }
    // Always queued from other threads, never run in place: the caller must not touch the windows even
    // when the main loop happens to be idle.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

}  // namespace kilomark::shell
