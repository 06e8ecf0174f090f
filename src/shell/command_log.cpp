#include "command_log.h"

#include <cstdlib>
#include <fstream>

namespace kilomark::shell {

CommandLog::CommandLog() {
    if (const char* path = std::getenv("KILOMARK_TEST_COMMAND_LOG"); path && *path) path_ = path;
}

void CommandLog::record(const std::string& name) const {
    if (path_.empty()) return;
    std::ofstream log(path_, std::ios::app);
    log << name << '\n';
}

}  // namespace kilomark::shell
