#pragma once
// What the crash test checks in the files a killed program left. Each check answers an empty text when
// it holds, else what is wrong.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "sqlite/connection.h"

namespace kilomark::crash {

// "PRAGMA integrity_check" answers exactly "ok" and "PRAGMA foreign_key_check" answers nothing. The
// file is opened as the program's next start opens it (a left-over log is read back).
std::string whole_database(const std::filesystem::path& file);
// "PRAGMA quick_check" answers "ok"; the file is opened read-only and must exist.
std::string whole_copy(const std::filesystem::path& file);
// A whole copy of a shop of `schema_version` that holds every invoice of `must_hold` (those acknowledged
// before the copy began). An empty or short copy fails here, where quick_check alone passes it.
std::string copy_of_shop(const std::filesystem::path& file, const std::string& schema_version,
                         const std::set<std::int64_t>& must_hold);

// How many of the acknowledged invoice ids are not stored.
std::int64_t missing_invoices(Connection& conn, const std::set<std::int64_t>& acknowledged);
// How many stored invoices lack a line or their payment, or whose sums disagree with their rows.
std::int64_t broken_invoices(Connection& conn);

// The largest version in schema_migrations, as text.
std::string schema_version(Connection& conn);

// The first column of the first row as text; empty for no row or NULL.
std::string scalar(Connection& conn, const std::string& sql);

}  // namespace kilomark::crash
