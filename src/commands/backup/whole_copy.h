#pragma once
// Database copies that appear under their final name only when they are whole.
#include <filesystem>
#include <string>
#include <string_view>

#include "sqlite/connection.h"

namespace kilomark {

// Copies the file `source` is on, page by page through one read snapshot of it (its writers go on
// meanwhile), into a temporary name in `folder`, checks the copy against the snapshot's schema version
// and the row count of every table and its pages, flushes it to the disk, records the name in the
// folder's order (copy_order.h), then renames it to that name of its own: prefix + stamp + ".db", or the
// next number of that second when the name is taken (backup_file_name), never over a file that is
// already there; the folder's entries are flushed and the
// name is answered. A kill at any moment leaves either no file under a copy's name or a whole copy; the
// temporary file and its companions, and what an earlier killed run left, are names pruning never
// counts and the next copy into the folder removes them. A copy short of its source is removed and
// refused. Failures: the failure message + ": " + the error's text (CommandError). Copies within one
// process run one at a time.
std::filesystem::path write_whole_copy(Connection& source, const std::filesystem::path& folder, std::string_view prefix,
                                       const std::string& stamp, const char* failure_message);

// The first name of prefix + stamp in `folder` (see write_whole_copy) under which nothing lies yet.
std::filesystem::path free_copy_name(const std::filesystem::path& folder, std::string_view prefix,
                                     const std::string& stamp);

// True for what a killed copy leaves in a folder of backups: a temporary ".partial" file, its
// "-journal", "-wal" or "-shm", and a copy under a backup or safety-copy name with a "-journal" beside
// it (written in place by an older version of the program; a copy with its journal still present never
// finished), and the folder's order left half rewritten.
bool is_leftover_of_killed_copy(const std::filesystem::path& folder, const std::string& name);

// Removes what killed copies left in `folder` (see is_leftover_of_killed_copy); waits for a copy that
// is running. Best effort.
void remove_copy_leftovers(const std::filesystem::path& folder) noexcept;

}  // namespace kilomark
