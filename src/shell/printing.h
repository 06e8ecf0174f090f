#pragma once
// Printing a page: the GTK print dialog on A4 without margins, owned by the page's window. For the
// tests only, KILOMARK_TEST_PRINT_PATH=<file> prints straight to a PDF file at that path with no
// dialog; the file is written under "<file>.part" and renamed when printing has finished, so it
// appears complete.
#include <webkit2/webkit2.h>

namespace kilomark::shell {

// window.print() in the page (the web view's own print request).
void handle_printing(WebKitWebView* view);

// The pages' print operation: prints the view's current page as its print style shows it. The web
// view ignores window.print() while it is driven by automation, so the pages ask the shell instead.
void print_page(WebKitWebView* view);

}  // namespace kilomark::shell
