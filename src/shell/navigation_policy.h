#pragma once
// A window shows the program's own pages and nothing else. A dropped file or link, a link the user
// follows, or a script that sets the address would otherwise replace the interface (and its unsaved
// work) with a page that could pose as the program; a new window would be a page outside the shell.
#include <webkit2/webkit2.h>

#include <string_view>

namespace kilomark::shell {

// Whether a view may go to `uri`: the program's own scheme and host only.
bool is_own_page(std::string_view uri);

// Refuses every navigation of the view, in any frame, to another address, and every new window.
void keep_to_own_pages(WebKitWebView* view);

}  // namespace kilomark::shell
