#pragma once
// window.print() in a page: the GTK print dialog, owned by the page's window. For the tests only,
// KILOMARK_TEST_PRINT_PATH=<file> prints straight to a PDF file at that path with no dialog; the file
// is written under "<file>.part" and renamed when printing has finished, so it appears complete.
#include <webkit2/webkit2.h>

namespace kilomark::shell {

void handle_printing(WebKitWebView* view);

}  // namespace kilomark::shell
