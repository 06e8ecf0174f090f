#pragma once
// What another process sees of this process's hold on a shop's file. SQLite's readers each hold a
// shared lock on a range of the file's bytes; a connection in write-ahead mode keeps it for as long as it
// is open, and at its close folds the log into the file and deletes it only when it can lock that range
// for itself, that is, when no other process holds it. A process that holds the file through SQLite
// must therefore be seen holding the range.
#include <filesystem>

namespace kilomark::testing {

// True when another process is refused a write lock on the readers' range of `file` (so some
// connection of this process holds it), false when it is granted one. Throws std::runtime_error when the
// other process cannot be started or cannot open the file.
bool another_process_is_refused_the_readers_lock(const std::filesystem::path& file);

// True when another process is refused a write lock on the byte of `file`'s shared memory ("-shm") that
// each process using the log holds while it has it mapped: a process granted it believes it is the
// first and wipes the memory the others read the log through.
bool another_process_is_refused_the_shared_memory(const std::filesystem::path& file);

}  // namespace kilomark::testing
