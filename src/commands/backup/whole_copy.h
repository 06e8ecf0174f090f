#pragma once
// Database copies that appear under their final name only when they are whole.
#include <filesystem>
#include <string>

#include "sqlite/connection.h"

namespace kilomark {

// "VACUUM INTO" from `conn` into a temporary name beside `target` (target + ".partial"), flushed to the
// disk, then renamed to `target` without replacing a file that is already there, and the folder's
// entries flushed. A kill at any moment leaves either no file under `target` or a whole copy; the
// temporary file and its journal, and what an earlier killed run left, are names pruning never counts
// and the next copy into the folder removes them. The copy must hold the source's schema version and
// the row count of every table, read while the source's writers wait for the copy to end; one that does
// not is removed and refused. An existing non-empty `target` is refused with
// "output file already exists", as SQLite itself answers. Failures: the failure message + ": " + the
// error's text (CommandError). Copies within one process run one at a time.
void vacuum_into(Connection& conn, const std::filesystem::path& target, const char* failure_message);

// True for what a killed copy leaves in a folder of backups: a temporary ".partial" file, its
// "-journal", and a copy under a backup or safety-copy name with a "-journal" beside it (written in
// place by an older version of the program; a copy with its journal still present never finished).
bool is_leftover_of_killed_copy(const std::filesystem::path& folder, const std::string& name);

// Removes what killed copies left in `folder` (see is_leftover_of_killed_copy); waits for a copy that
// is running. Best effort.
void remove_copy_leftovers(const std::filesystem::path& folder) noexcept;

}  // namespace kilomark
