#pragma once
// Closing the main window ends the program once its page has let it (close_question.h). While a restore runs, the window stays open until
// the restore has ended and closes then; its page is told, so the restore dialog can say so. A restore
// cut short leaves the shop as it was, but the owner who closed the window would not know whether the
// backup is in place.
#include <webkit2/webkit2.h>

#include <functional>

namespace kilomark::shell {

// The page event the main window's page receives when a close waits for a restore.
inline constexpr const char* kCloseAfterRestoreEvent = "kilomark-close-after-restore";

// Main thread: makes `window`, which shows `view`, wait for a running restore before it closes.
void close_after_restore(GtkWindow* window, WebKitWebView* view);

// Main thread: ends the program as closing the main window does, at once or once a running restore has
// ended; `before_quit` runs first, in the same turn of the loop.
void quit_after_restore(GApplication* application, std::function<void()> before_quit);

}  // namespace kilomark::shell
