#pragma once
// A backup or safety copy counts only when it holds what its source held: the same schema version and
// the same number of rows in every table, and every page of it must be sound ("PRAGMA quick_check"
// alone would pass an empty file).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "sqlite/connection.h"

namespace kilomark {

struct CopyFigures {
    std::int64_t schema_version = 0;
    std::map<std::string, std::int64_t> rows;  // every table of the file by name
};

// The figures of the file `conn` is on, read in one snapshot (the caller's transaction when it is in
// one). SqliteError on failure.
CopyFigures read_copy_figures(Connection& conn);

// The first way `copy` falls short of `source`, as a Persian phrase; empty when they agree.
std::string copy_shortfall(const CopyFigures& source, const CopyFigures& copy);

// Checks the pages of the copy written at `copy` (read-only), reads its figures and compares them with
// the source's. Throws CommandError(failure_message + ": " + what is wrong); a damaged page is a damaged
// file to the failure's kind.
void require_whole_copy(const CopyFigures& source, const std::filesystem::path& copy, const char* failure_message);

}  // namespace kilomark
