#include "log_keeper.h"

#include <sqlite3.h>

#include <utility>

namespace kilomark {

LogKeeper::LogKeeper(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // One read makes the connection join the log (it keeps the file's shared lock from then on); it
    // holds no read transaction afterwards, so checkpoints are never held up.
    if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

LogKeeper::~LogKeeper() { sqlite3_close(db_); }

LogKeeper::LogKeeper(LogKeeper&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

LogKeeper& LogKeeper::operator=(LogKeeper&& other) noexcept {
    if (this != &other) {
        sqlite3_close(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

}  // namespace kilomark
