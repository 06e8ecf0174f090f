#pragma once
#include <string>

namespace kilomark {

// Starts the user's default handler for a web address or a folder: xdg-open with the whole target as
// one argument, no shell in between, the child reaped. When KILOMARK_TEST_LAUNCH_LOG names a file, the
// target is appended to it as one line instead. Throws std::runtime_error with the system's text.
void launch_default_handler(const std::string& target);

}  // namespace kilomark
