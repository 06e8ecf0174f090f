#pragma once
// An idle connection held on the shop's file for as long as the program runs.
#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "sqlite/connection.h"
#include "store/change_log.h"

namespace kilomark {

// What tells a file's content apart from its content at another moment: which opening of the keeper
// read it (a file put in place of the one it held is another file) and the position of the keeper's
// chain of commits (change_log.h), which moves with every commit of every other connection and with
// nothing else: a checkpoint, which only copies the log into the file, leaves the data and the version
// as they were.
struct FileVersion {
    std::uint64_t opening = 0;
    std::uint64_t change = 0;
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
    // Every row the commits between two versions of the held file touched; nothing when the chain
    // cannot tell (a gap, a commit no longer kept, another opening).
    std::optional<Touched> changes_between(const FileVersion& from, const FileVersion& to) const;

    struct Held;  // the connection and its chain, shared with the hooks of the commits on the file

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Held> held_;
    std::filesystem::path file_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// For the hooks of a commit on the file SQLite names `filename`: each keeper holding it reads its data
// version before the commit lands, and again once it has landed, with what it touched.
struct CommitWitness {
    std::weak_ptr<LogKeeper::Held> keeper;
    std::uint64_t token = 0;
};
std::vector<CommitWitness> before_commit_on(const char* filename);
void after_commit_on(const std::vector<CommitWitness>& witnesses, const std::optional<Touched>& rows);

}  // namespace kilomark
