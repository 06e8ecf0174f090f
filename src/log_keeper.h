#pragma once
// An idle connection held on the shop's file for as long as the program runs.
#include <filesystem>
#include <optional>

#include "sqlite/connection.h"

namespace kilomark {

// Every command opens its own connection and closes it again. When the closing connection is the last
// one on the file, SQLite copies the write-ahead log back into the file and deletes it, and the next
// write has to create and sync a fresh log: most of the time of a small save. While this keeper is
// open no command's connection is the last. The keeper's own close, when the program ends, still copies
// the log back, so the file is whole whenever the program is not running.
class LogKeeper {
public:
    LogKeeper() = default;
    // Opens the file when it exists (never creates it); without it, or on any failure, keeps nothing.
    explicit LogKeeper(const std::filesystem::path& file);

    bool holding() const { return connection_.has_value(); }

private:
    std::optional<Connection> connection_;
};

}  // namespace kilomark
