#include "commands/backup/whole_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "base/command_error.h"
#include "commands/backup/backup_pruning.h"
#include "commands/backup/copy_check.h"
#include "commands/backup/copy_order.h"
#include "commands/backup/database_copy.h"
#include "commands/backup/step_hook.h"
#include "files/disk_sync.h"
#include "store/store.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPartialSuffix = ".partial";
constexpr const char* kJournalSuffix = "-journal";
// A copy takes its source's log mode along in its header, and sheds it before it is checked.
constexpr std::string_view kCompanionSuffixes[] = {kJournalSuffix, "-wal", "-shm"};
constexpr const char* kPlainCopyFile = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF";
constexpr const char* kRollbackJournal = "PRAGMA journal_mode=DELETE";
// Pages per step of a copy: a save meets the copy between two steps in the crash test's seams.
constexpr int kCopyPagesPerStep = 256;
// Names a copy tries in one second before it gives up.
constexpr int kNamesPerSecond = 1000;

// Held while a copy runs, so that one copy never removes another's temporary file as a leftover (the
// manual and the daily backup may run at once; the program runs once per user).
std::mutex& copy_in_progress() {
    static std::mutex mutex;
    return mutex;
}

bool is_copy_name(std::string_view name) {
    return is_backup_file_name(name) || is_backup_file_name(name, kSafetyCopyPrefix);
}

bool path_exists(const fs::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// SQLite writes "VACUUM INTO" over an empty file only; anything else under the name stays.
bool occupied(const fs::path& target) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0) return false;
    return !S_ISREG(info.st_mode) || info.st_size > 0;
}

void remove_with_companions(const fs::path& file) {
    ::unlink(file.c_str());
    for (const std::string_view suffix : kCompanionSuffixes) {
        fs::path companion = file;
        companion += suffix;
        ::unlink(companion.c_str());
    }
}

void remove_leftovers_in(const fs::path& folder) noexcept {
    try {
        std::error_code ec;
        fs::directory_iterator entries(folder, ec);
        if (ec) return;
        std::vector<std::string> leftovers;
        for (; entries != fs::directory_iterator(); entries.increment(ec)) {
            if (ec) break;
            std::string name = entries->path().filename().native();
            if (is_leftover_of_killed_copy(folder, name)) leftovers.push_back(std::move(name));
        }
        for (const std::string& name : leftovers) ::unlink((folder / name).c_str());
    } catch (...) {
        // Leftovers are only clutter; the copy goes on.
    }
}

// The copy of `source` written at `partial`, with the figures of the source it must hold. Both come
// from one read snapshot of the source that the copy reads through: the source's writers go on while
// the copy runs, and what they write is in neither.
CopyFigures copy_with_source_figures(Connection& source, const fs::path& partial, const char* failure_message) {
    return with_db_error(failure_message, [&] {
        // The path's own bytes: SQLite opens the file by them, so a folder whose name is not UTF-8 works.
        Connection copy = Connection::open(partial.native());
        copy.execute(kPlainCopyFile);  // flushed once, whole, by the caller
        const ReadSnapshot snapshot(source);
        const CopyFigures figures = read_copy_figures(source);
        copy_pages(source, copy, {kCopyPagesPerStep, std::chrono::milliseconds(0), "backup-copy-step", failure_message,
                                  failure_message});
        copy.execute(kRollbackJournal);
        return figures;
    });
}

// Gives the whole copy a name of its own in one step, never over a file that appeared meanwhile: the
// stamp's first name, else the next number in that second. File systems without the no-replace rename
// fall back to a check and a plain rename.
bool place(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) {
        if (occupied(to)) return false;
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
    } else if (errno == EINVAL || errno == ENOSYS) {
        if (occupied(to)) return false;
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
    }
    throw std::system_error(errno, std::generic_category());
}

// The name goes into the folder's order before the copy takes it: a kill between the two leaves a line
// for a name that is not there, never a copy that the order does not know.
fs::path place_under_name_of_its_own(const fs::path& from, const fs::path& folder, std::string_view prefix,
                                     const std::string& stamp) {
    for (int nth = 1; nth <= kNamesPerSecond; ++nth) {
        const fs::path to = folder / backup_file_name(prefix, stamp, nth);
        if (occupied(to)) continue;
        record_copy_made(folder, to.filename().native());
        if (place(from, to)) return to;
    }
    throw std::system_error(EEXIST, std::generic_category());
}

}  // namespace

bool is_leftover_of_killed_copy(const fs::path& folder, const std::string& name) {
    if (name == kCopyOrderRewrite) return true;
    std::string_view base = name;
    std::string_view companion;
    for (const std::string_view suffix : kCompanionSuffixes) {
        if (!base.ends_with(suffix)) continue;
        companion = suffix;
        base.remove_suffix(suffix.size());
        break;
    }
    if (base.ends_with(kPartialSuffix)) {
        base.remove_suffix(std::string_view(kPartialSuffix).size());
        return is_copy_name(base);
    }
    if (!is_copy_name(base)) return false;
    // A copy under its final name is a leftover only while its journal is beside it (the log of a
    // damaged shop set aside beside its copy stays).
    if (!companion.empty()) return companion == kJournalSuffix;
    return path_exists(folder / (name + kJournalSuffix));
}

void remove_copy_leftovers(const fs::path& folder) noexcept {
    std::lock_guard lock(copy_in_progress());
    remove_leftovers_in(folder);
}

fs::path free_copy_name(const fs::path& folder, std::string_view prefix, const std::string& stamp) {
    for (int nth = 1; nth < kNamesPerSecond; ++nth) {
        const fs::path name = folder / backup_file_name(prefix, stamp, nth);
        if (!path_exists(name)) return name;
    }
    return folder / backup_file_name(prefix, stamp, kNamesPerSecond);
}

fs::path write_whole_copy(Connection& source, const fs::path& folder, std::string_view prefix, const std::string& stamp,
                          const char* failure_message) {
    std::lock_guard lock(copy_in_progress());
    remove_leftovers_in(folder);
    const fs::path partial = folder / (backup_file_name(prefix, stamp) + kPartialSuffix);
    fs::path target;
    try {
        const CopyFigures figures = copy_with_source_figures(source, partial, failure_message);
        reached_step("copy-written");
        require_whole_copy(figures, partial, failure_message);
        sync_file_to_disk(partial);
        reached_step("copy-synced");
        target = place_under_name_of_its_own(partial, folder, prefix, stamp);
    } catch (const std::system_error& e) {
        remove_with_companions(partial);  // a copy that may not be on the disk is no backup
        throw CommandError(std::string(failure_message) + ": " + e.code().message());
    } catch (...) {
        remove_with_companions(partial);
        throw;
    }
    sync_folder_to_disk(folder);
    reached_step("copy-named");
    return target;
}

}  // namespace kilomark
