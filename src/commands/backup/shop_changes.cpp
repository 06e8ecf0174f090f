#include "commands/backup/shop_changes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace kilomark {

namespace {

namespace fs = std::filesystem;

fs::path mark_of(const fs::path& data_folder) { return data_folder / kChangedSinceBackupFile; }

// Where a backup keeps the mark while it runs: a kill leaves it there for the next start.
fs::path set_aside_mark_of(const fs::path& data_folder) {
    return data_folder / (std::string(kChangedSinceBackupFile) + ".in-backup");
}

std::optional<int> read_count(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    int starts = 0;
    in >> starts;
    return starts < 0 ? 0 : starts;  // an empty mark (killed while written) counts no start
}

std::optional<int> read_mark(const fs::path& data_folder) { return read_count(mark_of(data_folder)); }

void write_mark(const fs::path& data_folder, int starts) {
    std::ofstream(mark_of(data_folder), std::ios::trunc) << starts << "\n";
}

}  // namespace

void mark_shop_changed(const fs::path& data_folder) noexcept {
    // Exclusive creation: a mark already there, with its count, stays as it is.
    const int fd = ::open(mark_of(data_folder).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
}

bool shop_changed_since_backup(const fs::path& data_folder) noexcept {
    return ::access(mark_of(data_folder).c_str(), F_OK) == 0;
}

std::optional<int> take_change_mark(const fs::path& data_folder) noexcept {
    try {
        const auto starts = read_mark(data_folder);
        // Renamed, not removed: the mark outlives a backup killed before its copy is whole.
        if (starts) ::rename(mark_of(data_folder).c_str(), set_aside_mark_of(data_folder).c_str());
        return starts;
    } catch (...) {
        return std::nullopt;
    }
}

void settle_change_mark(const fs::path& data_folder) noexcept { ::unlink(set_aside_mark_of(data_folder).c_str()); }

void put_back_change_mark(const fs::path& data_folder, int starts) noexcept {
    try {
        // A change made meanwhile has created a mark of its own: the starts counted before still count.
        write_mark(data_folder, std::max(starts, read_mark(data_folder).value_or(0)));
        settle_change_mark(data_folder);
    } catch (...) {
        // Without the mark the next start relies on the clock alone.
    }
}

void recover_change_mark(const fs::path& data_folder) noexcept {
    try {
        if (const auto starts = read_count(set_aside_mark_of(data_folder))) put_back_change_mark(data_folder, *starts);
    } catch (...) {
        // The set-aside mark stays for the next start.
    }
}

void clear_change_mark(const fs::path& data_folder) noexcept {
    ::unlink(mark_of(data_folder).c_str());
    settle_change_mark(data_folder);
}

void count_start_without_backup(const fs::path& data_folder) noexcept {
    try {
        if (const auto starts = read_mark(data_folder)) write_mark(data_folder, *starts + 1);
    } catch (...) {
        // The mark stays; only the alert comes a start later.
    }
}

int starts_without_backup(const fs::path& data_folder) noexcept {
    try {
        return read_mark(data_folder).value_or(0);
    } catch (...) {
        return 0;
    }
}

}  // namespace kilomark
