#pragma once
// Test-only: when KILOMARK_TEST_COMMAND_LOG names a file, the name of every command a page sends is
// appended to it, one per line, in the order the bridge receives them. Unset, nothing is written.
#include <string>

namespace kilomark::shell {

class CommandLog {
public:
    // Reads the setting once.
    CommandLog();
    // Main thread: appends one name (and flushes, so a test reads it while the program runs).
    void record(const std::string& name) const;

private:
    std::string path_;
};

}  // namespace kilomark::shell
