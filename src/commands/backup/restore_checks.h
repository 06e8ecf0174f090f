#pragma once
// What a chosen backup file must pass before anything of the shop is replaced. Each check throws
// CommandError with its sentence.
#include <cstdint>
#include <filesystem>

#include "sqlite/connection.h"

namespace kilomark {

// The file can be read and begins with the 16-byte SQLite header.
void check_sqlite_header(const std::filesystem::path& source);

// The chosen file, opened read-only (nothing in it can change and no URI is read from its name), with a
// busy timeout of 5000 ms and none of the program's connection pragmas.
Connection open_backup_source(const std::filesystem::path& source);

// tarvo_settings, backup_history and schema_migrations are tables of the file.
void require_core_tables(Connection& backup);

// The largest version in the file's schema_migrations; a file that records none is not this program's.
std::int64_t read_backup_version(Connection& backup);

// The file passes "PRAGMA integrity_check" and has every table of its schema version.
void require_complete_backup(Connection& backup, std::int64_t version);

}  // namespace kilomark
