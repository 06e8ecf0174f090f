#pragma once
// The main window's close asks its page first, as Escape does: a form holding typed work shows the
// question and the window closes only when the clerk chooses to leave; a vehicle's sale is kept as its
// open invoice, then the window closes. A page that has not answered within a few seconds, or a second
// close while it has not, lets the window close: a hung page never makes the window unclosable.
#include <webkit2/webkit2.h>

namespace kilomark::shell {

// Main thread, from the window's delete-event: FALSE when `window` may close now, TRUE while `view`'s page
// is asked (the window is closed again once the page lets it).
gboolean ask_page_before_closing(GtkWindow* window, WebKitWebView* view);

}  // namespace kilomark::shell
