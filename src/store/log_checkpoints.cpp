#include "store/log_checkpoints.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace kilomark {

namespace {

// Copies one file's log into it. A connection of its own, opened for the one checkpoint: the shop in use
// may change (the sample shop, a restore) and a file may be gone by now, which is no failure. Closing
// it must not checkpoint again under the file's exclusive lock, which would make the next save wait.
void checkpoint_file(const std::string& file) noexcept {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // A fresh connection knows the file is in log mode only once it has read it.
        if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
    }
    sqlite3_close(db);
}

class Checkpointer {
public:
    void ask(std::set<std::string>&& files) {
        std::lock_guard lock(mutex_);
        waiting_.merge(files);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        changed_.notify_all();
    }

    void wait_until_done() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_.empty() && !running_; });
    }

    std::uint64_t runs() const {
        std::lock_guard lock(mutex_);
        return runs_;
    }

private:
    [[noreturn]] void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return !waiting_.empty(); });
            const std::string file = waiting_.extract(waiting_.begin()).value();
            running_ = true;
            lock.unlock();
            checkpoint_file(file);
            lock.lock();
            running_ = false;
            ++runs_;
            changed_.notify_all();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // Files whose log passed the mark since their last checkpoint began; one entry each however many asked.
    std::set<std::string> waiting_;
    bool running_ = false;
    std::uint64_t runs_ = 0;
    std::thread thread_;
};

// Started on first use and never stopped: a command may still commit as the program ends.
Checkpointer& checkpointer() {
    static auto* const one = new Checkpointer;
    return *one;
}

// The files whose checkpoint waits for the answer of the command running on this thread, if one runs.
thread_local std::set<std::string>* files_after_answer = nullptr;

// Notes the file for after the answer; false when no command runs here or there is no memory to note it.
bool leave_until_answered(sqlite3* db, const char* schema) noexcept {
    if (files_after_answer == nullptr) return false;
    const char* file = sqlite3_db_filename(db, schema);
    if (file == nullptr || *file == '\0') return true;  // a temporary database: no file to copy into
    try {
        files_after_answer->insert(file);
        return true;
    } catch (...) {
        return false;
    }
}

int on_commit(void*, sqlite3* db, const char* schema, int log_pages) {
    return checkpoint_after_commit(db, schema, log_pages);
}

}  // namespace

int checkpoint_after_commit(sqlite3* db, const char* schema, int log_pages) noexcept {
    if (log_pages >= kLogPagesBeforeCheckpoint && !leave_until_answered(db, schema)) {
        sqlite3_wal_checkpoint(db, schema);  // what SQLite's own hook does
    }
    return SQLITE_OK;
}

CheckpointsAfterAnswer::CheckpointsAfterAnswer() : outer_(files_after_answer) { files_after_answer = &files_; }

CheckpointsAfterAnswer::~CheckpointsAfterAnswer() {
    files_after_answer = outer_;
    if (files_.empty()) return;
    try {
        checkpointer().ask(std::move(files_));
    } catch (...) {
        // No memory for the request: the next command that fills the log asks again.
    }
}

void checkpoint_in_background(Connection& conn) {
    // Replaces SQLite's own checkpoint after a commit, which is this same hook.
    sqlite3_wal_hook(conn.handle(), on_commit, nullptr);
}

void wait_for_background_checkpoints() { checkpointer().wait_until_done(); }

std::uint64_t background_checkpoints_run() { return checkpointer().runs(); }

}  // namespace kilomark
