#pragma once
// The bytes of a database file read through SQLite's own descriptor of it. A process's close of any
// descriptor of a file drops every lock the process holds on that file, its connections' locks
// included, and then another process may take itself for the file's last user: it folds the log into
// the file and deletes it while the connections go on writing into that log. SQLite keeps its
// descriptors open while any connection of the process holds a lock on the file, so a read through one
// of them leaves every lock in place.
#include <cstdint>
#include <optional>
#include <span>

#include "connection.h"

namespace kilomark {

// Fills `into` from `offset` of the file under `conn`'s main database; false when the file holds fewer
// bytes there or cannot be read.
bool read_database_bytes(Connection& conn, std::span<unsigned char> into, std::int64_t offset);

// The size of the file under `conn`'s main database; nullopt when it cannot be told.
std::optional<std::int64_t> database_file_size(Connection& conn);

}  // namespace kilomark
