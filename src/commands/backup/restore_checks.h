#pragma once
// What a chosen backup file must pass before anything of the shop is replaced. Each check throws
// CommandError with its sentence.
#include <cstdint>
#include <filesystem>

#include "sqlite/connection.h"

namespace kilomark {

// The file can be read and begins with the 16-byte SQLite header.
void check_sqlite_header(const std::filesystem::path& source);

// The chosen file's copy, opened read-only (nothing in it can change and no URI is read from its name), with a
// busy timeout of 5000 ms and none of the program's connection pragmas.
Connection open_backup_source(const std::filesystem::path& source);

// tarvo_settings, backup_history and schema_migrations are tables of the file.
void require_core_tables(Connection& backup);

// The largest version in the file's schema_migrations; a file that records none is not this program's.
std::int64_t read_backup_version(Connection& backup);

inline constexpr const char* kSchemaRefused = "ساختار نسخه پشتیبان با ساختار این برنامه یکی نیست";
inline constexpr const char* kRowsRefused = "نسخه پشتیبان ردیف نامعتبر دارد";

// The file passes "PRAGMA integrity_check", has every table of its schema version and exactly that
// version's schema; an older file's rows are within the limits before any migration runs on them.
void require_complete_backup(Connection& backup, std::int64_t version);

}  // namespace kilomark
