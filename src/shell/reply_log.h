#pragma once
// Test-only: when KILOMARK_TEST_REPLY_LOG names a file (read as test_settings.h says), every reply to a call for a list the page keeps
// appends a line to it: the command's name, the length of the text sent to the page, and how the text
// begins up to its kind ("~12=" unchanged, "~12:" whole, "~12+" changes; page_text.h). Unset, nothing
// is written.
#include <string>

namespace kilomark::shell {

// Any thread: appends one line (and flushes, so a test reads it while the program runs).
void log_list_reply(const std::string& name, const std::string& page_text);

}  // namespace kilomark::shell
