/*
 * Replaces a file by writing a new one beside it and renaming it over the target. The steps run in
 * this order: check what the target is, create an UnfinishedFile in the same folder, copy the
 * permissions, let the caller write, fsync and close, rename, then sync the folder. Anything
 * thrown before the rename leaves the UnfinishedFile's destructor to remove the new file.
 */
#include "files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "files/disk_sync.h"
#include "files/write_all.h"

namespace kilomark {

namespace {

[[noreturn]] void throw_errno(int error = errno) { throw std::system_error(error, std::generic_category()); }

// The permissions the new file takes over; nothing when there is no regular file to replace.
std::optional<mode_t> replaced_mode(const std::filesystem::path& target) {
    struct stat entry {};
    if (::lstat(target.c_str(), &entry) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw_errno();
    }
    if (S_ISLNK(entry.st_mode)) return std::nullopt;
    if (S_ISDIR(entry.st_mode)) throw_errno(EISDIR);
    if (!S_ISREG(entry.st_mode)) throw_errno(EEXIST);
    // Rename needs only permission on the folder, so this check is what refuses a read-only target
    // the way a plain write would.
    if (::access(target.c_str(), W_OK) != 0) throw_errno();
    // Keeps the permission bits, including setuid, setgid and sticky, and drops the file-type
    // bits.
    return entry.st_mode & 07777;
}

}  // namespace

void replace_file_with(const std::filesystem::path& target, const std::function<void(int fd)>& write,
                       const Replacement& how) {
    const std::optional<mode_t> mode = replaced_mode(target);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    UnfinishedFile file(folder, how.noted);
    // With no mode (no target yet, or a symbolic link) the file keeps its creation mode, and
    // added_mode is not applied either.
    if (mode && ::fchmod(file.fd(), *mode | how.added_mode) != 0) throw_errno();
    write(file.fd());
    file.flush_and_close();
    file.rename_over(target);
    sync_folder_to_disk(folder);
}

void replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> data, const Replacement& how) {
    replace_file_with(target, [&](int fd) { write_all(fd, data); }, how);
}

}  // namespace kilomark
