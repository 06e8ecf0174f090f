#pragma once
// An idle connection held on the shop's file for as long as the program runs.
#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

#include "sqlite/connection.h"

namespace kilomark {

// What tells a file's content apart from its content at another moment: SQLite's data version as one
// long-lived connection sees it (it moves with every commit of every other connection), beside the
// file's identity on disk and the time of its last write there (a copy written into the file around
// SQLite moves that one).
struct FileVersion {
    std::int64_t data_version = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t changed_seconds = 0, changed_nanoseconds = 0;
    bool operator==(const FileVersion&) const = default;
};

// Every command opens its own connection and closes it again. When the closing connection is the last
// one on the file, SQLite copies the write-ahead log back into the file and deletes it, and the next
// write has to create and sync a fresh log: most of the time of a small save. While this keeper is
// open no command's connection is the last. The keeper's own close, when the program ends, still copies
// the log back, so the file is whole whenever the program is not running.
//
// The keeper never writes, so every commit on the file is another connection's and moves the data
// version it reads. Safe to use from several threads.
class LogKeeper {
public:
    LogKeeper() = default;
    // Opens the file when it exists (never creates it); without it, or on any failure, keeps nothing.
    explicit LogKeeper(const std::filesystem::path& file) { open(file); }
    LogKeeper(const LogKeeper&) = delete;
    LogKeeper& operator=(const LogKeeper&) = delete;

    // Lets go of the file held before, then holds `file` as the constructor does.
    void open(const std::filesystem::path& file);
    void close();
    bool holding() const;

    // The version of `file` now; nullopt unless the keeper holds that very file (the same path, and the
    // same file behind it as when it was opened) and SQLite answered. Two equal versions of a file mean
    // nothing was committed to it in between.
    std::optional<FileVersion> version_of(const std::filesystem::path& file) const;

private:
    mutable std::mutex mutex_;  // the connection has no mutex of its own
    mutable std::optional<Connection> connection_;  // read under `mutex_` only
    std::filesystem::path file_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace kilomark
