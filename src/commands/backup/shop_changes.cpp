#include "commands/backup/shop_changes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace kilomark {

namespace {

namespace fs = std::filesystem;

fs::path mark_of(const fs::path& data_folder) { return data_folder / kChangedSinceBackupFile; }

std::optional<int> read_mark(const fs::path& data_folder) {
    std::ifstream in(mark_of(data_folder));
    if (!in) return std::nullopt;
    int starts = 0;
    in >> starts;
    return starts < 0 ? 0 : starts;  // an empty mark (killed while written) counts no start
}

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
        if (starts) ::unlink(mark_of(data_folder).c_str());
        return starts;
    } catch (...) {
        return std::nullopt;
    }
}

void put_back_change_mark(const fs::path& data_folder, int starts) noexcept {
    try {
        // A change made meanwhile has created a mark of its own: the starts counted before still count.
        write_mark(data_folder, std::max(starts, read_mark(data_folder).value_or(0)));
    } catch (...) {
        // Without the mark the next start relies on the clock alone.
    }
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
