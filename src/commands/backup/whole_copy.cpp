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

#include "command_error.h"
#include "commands/backup/backup_pruning.h"
#include "commands/backup/copy_check.h"
#include "commands/backup/disk_sync.h"
#include "commands/backup/step_hook.h"
#include "store.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

constexpr const char* kVacuumInto = "VACUUM INTO ?1";
constexpr const char* kPartialSuffix = ".partial";
constexpr const char* kJournalSuffix = "-journal";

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

void remove_with_journal(const fs::path& file) {
    fs::path journal = file;
    journal += kJournalSuffix;
    ::unlink(file.c_str());
    ::unlink(journal.c_str());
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

// The copy of `conn` written at `partial`, with the figures of the source it must hold. The source's
// writers wait while the copy runs (another connection holds the write lock), so the figures read under
// that lock are exactly the content "VACUUM INTO" sees.
CopyFigures copy_with_source_figures(Connection& conn, const fs::path& partial, const char* failure_message) {
    return with_db_error(failure_message, [&] {
        Connection writers_held = open_connection(sqlite3_db_filename(conn.handle(), "main"));
        Transaction hold(writers_held);
        const CopyFigures figures = read_copy_figures(writers_held);
        // The path's own bytes: SQLite opens the file by them, so a folder whose name is not UTF-8 works.
        conn.run(kVacuumInto, partial.native());
        return figures;
    });
}

// Gives the whole copy its name in one step, never over a file that appeared meanwhile. File systems
// without the no-replace rename fall back to a check and a plain rename.
void place(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno == EEXIST && !occupied(to)) {
        if (::rename(from.c_str(), to.c_str()) == 0) return;
    } else if (errno == EINVAL || errno == ENOSYS) {
        if (occupied(to)) throw std::system_error(EEXIST, std::generic_category());
        if (::rename(from.c_str(), to.c_str()) == 0) return;
    }
    throw std::system_error(errno, std::generic_category());
}

}  // namespace

bool is_leftover_of_killed_copy(const fs::path& folder, const std::string& name) {
    std::string_view base = name;
    const bool journal = base.ends_with(kJournalSuffix);
    if (journal) base.remove_suffix(std::string_view(kJournalSuffix).size());
    if (base.ends_with(kPartialSuffix)) {
        base.remove_suffix(std::string_view(kPartialSuffix).size());
        return is_copy_name(base);
    }
    if (!is_copy_name(base)) return false;
    // A copy under its final name is a leftover only while its journal is beside it.
    return journal || path_exists(folder / (name + kJournalSuffix));
}

void remove_copy_leftovers(const fs::path& folder) noexcept {
    std::lock_guard lock(copy_in_progress());
    remove_leftovers_in(folder);
}

void vacuum_into(Connection& conn, const fs::path& target, const char* failure_message) {
    std::lock_guard lock(copy_in_progress());
    const fs::path folder = target.parent_path();
    remove_leftovers_in(folder);
    if (occupied(target)) throw CommandError(std::string(failure_message) + ": output file already exists");

    fs::path partial = target;
    partial += kPartialSuffix;
    try {
        const CopyFigures source = copy_with_source_figures(conn, partial, failure_message);
        reached_step("copy-written");
        require_whole_copy(source, partial, failure_message);
        sync_file_to_disk(partial);
        reached_step("copy-synced");
        place(partial, target);
    } catch (const std::system_error& e) {
        remove_with_journal(partial);  // a copy that may not be on the disk is no backup
        throw CommandError(std::string(failure_message) + ": " + e.code().message());
    } catch (...) {
        remove_with_journal(partial);
        throw;
    }
    sync_folder_to_disk(folder);
    reached_step("copy-named");
}

}  // namespace kilomark
