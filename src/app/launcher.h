#pragma once
#include <string>

namespace kilomark {

// Starts the user's default handler for a web address or a folder: xdg-open with the whole target as
// one argument, no shell in between, the child reaped. When KILOMARK_TEST_LAUNCH_LOG names a file, the
// target is appended to it as one line instead. Throws std::runtime_error with the system's text.
// Without xdg-open on the system it throws kNoOpener.
void launch_default_handler(const std::string& target);

inline constexpr const char* kNoOpener =
    "پوشه یا نشانی باز نشد: برنامه xdg-open روی این رایانه نصب نیست؛ بسته xdg-utils را نصب کنید.";

}  // namespace kilomark
