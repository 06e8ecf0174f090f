#pragma once
// The sqlite3 command-line program, run on a file as a separate process: a second, independent reader
// of what the program wrote.
#include <filesystem>
#include <string>

namespace kilomark::testing {

// Runs `sqlite3 -bail <file> <sql>` (argument vector, no shell) and answers its standard output; throws
// std::runtime_error when it cannot be started or exits with a failure.
std::string sqlite3_cli(const std::filesystem::path& file, const std::string& sql);

// "ok" when the program's "PRAGMA integrity_check" finds nothing wrong.
std::string cli_integrity_check(const std::filesystem::path& file);

}  // namespace kilomark::testing
