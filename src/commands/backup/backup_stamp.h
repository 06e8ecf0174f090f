#pragma once
#include <cstdint>
#include <string>

namespace kilomark {

// The 19-character UTC stamp of backup and safety-copy file names: 2024-03-09_07-05-00.
std::string format_backup_stamp(std::int64_t unix_seconds);

}  // namespace kilomark
