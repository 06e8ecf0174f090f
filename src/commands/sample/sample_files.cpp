/*
 * Deletes a database file and its write-ahead-log companions with a short retry, and renames a
 * finished build into place. Each file-system failure becomes a CommandError with a fixed text
 * followed by the system's message.
 */
#include "commands/sample/sample_files.h"

#include <chrono>
#include <thread>

#include "base/command_error.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSaveFailed = "ذخیره اتوسرویس نمونه ناموفق بود";
constexpr const char* kRemoveFailed = "پاک کردن اتوسرویس نمونه قبلی ناموفق بود: ";
// Another process may hold the file for a moment (an antivirus, a viewer): about a second of patience.
constexpr int kRemoveAttempts = 21;
// 21 attempts with this pause between them give 20 pauses, about one second before the last
// failure is thrown.
constexpr auto kRemovePause = std::chrono::milliseconds(50);

void remove_one(const fs::path& target) {
    std::error_code ec;
    for (int attempt = 1;; ++attempt) {
        fs::remove(target, ec);  // a missing file is no error
        if (!ec || ec == std::errc::no_such_file_or_directory) return;
        // On the 21st failure, the last error's message is appended to the fixed text.
        if (attempt == kRemoveAttempts) throw CommandError(kRemoveFailed + ec.message());
        std::this_thread::sleep_for(kRemovePause);
    }
}

}  // namespace

bool is_regular_database_file(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow a link, so a symbolic link reads as not regular, and so does
    // a status left by an error.
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

void remove_database_files(const fs::path& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path target = path;
        target += suffix;
        remove_one(target);
    }
}

void remove_log_companions(const fs::path& path) {
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path target = path;
        target += suffix;
        remove_one(target);
    }
}

void rename_sample_database(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) throw CommandError(std::string(kSaveFailed) + ": " + ec.message());
}

std::string format_sample_save_error(const std::exception& error) { return format_db_error(kSaveFailed, error); }

}  // namespace kilomark
