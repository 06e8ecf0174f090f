/*
 * Flushes a file, or a folder's list of names, to the disk through open and fsync. The file
 * version throws the system's error. The folder version ignores every failure.
 */
#include "files/disk_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kilomark {

void sync_file_to_disk(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category());
    const int synced = ::fsync(fd);
    // errno is saved before close, which may overwrite it, so the thrown error is the one fsync
    // reported.
    const int error = errno;
    ::close(fd);
    if (synced != 0) throw std::system_error(error, std::generic_category());
}

void sync_folder_to_disk(const std::filesystem::path& folder) noexcept {
    // A bare file name has an empty parent path, and its folder is the current one.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace kilomark
