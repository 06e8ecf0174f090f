#pragma once
// The shop's write-ahead log is copied into its file on a thread of its own, not by the save that filled it.
//
// SQLite's own checkpoint runs inside the commit that takes the log past its mark, and ends with a flush of
// the whole file to the disk: the sale that happened to cross the mark waited for that flush, also with no
// backup running (`build/bench/backup_save_wait` measures it). Within a command, each
// connection that open_connection makes leaves the checkpoint until the command has answered, and then
// hands it to one background thread, which copies what it can without waiting for readers or writers
// (SQLite's passive checkpoint). Not before the answer: a command may still rename or replace the file it
// wrote (the sample shop's build), which needs no other connection on it meanwhile. Outside a command the
// commit checkpoints as SQLite does. Nothing about durability changes: every commit is in the log until
// it is copied.
#include <cstdint>
#include <set>
#include <string>

#include "sqlite/connection.h"

namespace kilomark {

// Pages in the log after which a commit asks for a checkpoint (SQLite's own mark).
inline constexpr int kLogPagesBeforeCheckpoint = 1000;

// Makes the connection's commits within a command leave their checkpoints until the command has answered.
void checkpoint_in_background(Connection& conn);
// What that hook does after a commit that left the log `log_pages` long, for a hook that replaces it.
int checkpoint_after_commit(sqlite3* db, const char* schema, int log_pages) noexcept;

// Held while one command runs, on its thread, and let go once it has answered: the checkpoints its
// commits asked for then go to the background thread.
class CheckpointsAfterAnswer {
public:
    CheckpointsAfterAnswer();
    ~CheckpointsAfterAnswer();
    CheckpointsAfterAnswer(const CheckpointsAfterAnswer&) = delete;
    CheckpointsAfterAnswer& operator=(const CheckpointsAfterAnswer&) = delete;

private:
    std::set<std::string>* outer_;
    std::set<std::string> files_;
};

// Waits until every checkpoint asked for so far has run.
void wait_for_background_checkpoints();

// How many checkpoints the background thread has run (for tests).
std::uint64_t background_checkpoints_run();

}  // namespace kilomark
