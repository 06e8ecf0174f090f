#pragma once
// The KILOMARK_TEST_* environment settings let the tests answer dialogs, print to a file, log commands and
// point the updater at a local server with a throw-away key. A shipped program must not obey them: whoever
// sets a user's environment could otherwise swap the trusted update key. They are read only once the
// program has been started for automation (--automation), which the tests always do.
namespace kilomark {

// Called once at start, before any setting is read, when the program runs under automation.
void allow_test_settings();

// The setting's value, or null when it is unset, empty, or test settings are not allowed.
const char* test_setting(const char* name);

}  // namespace kilomark
