/*
 * Appends command names to the file a test setting names, reopening it per name so each line is
 * written when record returns.
 */
#include "command_log.h"

#include <cstdlib>
#include <fstream>

#include "app/test_settings.h"

namespace kilomark::shell {

CommandLog::CommandLog() {
    if (const char* path = test_setting("KILOMARK_TEST_COMMAND_LOG")) path_ = path;
}

void CommandLog::record(const std::string& name) const {
    if (path_.empty()) return;
    std::ofstream log(path_, std::ios::app);
    log << name << '\n';
}

}  // namespace kilomark::shell
