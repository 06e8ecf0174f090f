#pragma once
// Shop files of an older schema version, as an older program left them.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kilomark::testing {

// A new file at `path` with migrations 1..version applied and recorded.
void write_file_at_version(const std::filesystem::path& path, std::uint64_t version);

// The version before the first migration whose SQL holds `text` (the statement that makes a table, say).
std::uint64_t version_before_migration_with(std::string_view text);

// The shop file at `path` taken back to `version`, every later migration undone whichever they are: a file
// of that version's schema holding the rows of every table it has (and no row its migrations wrote), in the
// columns it has. A row that does
// not fit that schema throws, naming its table and SQLite's reason. Nothing else may have the file open.
void take_back_to_version(const std::filesystem::path& path, std::uint64_t version);

}  // namespace kilomark::testing
