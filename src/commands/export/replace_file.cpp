#include "commands/export/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "commands/backup/disk_sync.h"

namespace kilomark {

namespace {

[[noreturn]] void throw_errno(int error = errno) { throw std::system_error(error, std::generic_category()); }

// A file of our own beside the target; a short name, so a target of the longest name still has room.
int create_temporary(const std::filesystem::path& folder, std::filesystem::path& temporary) {
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".kilomark-%08x.tmp", random());
        temporary = folder / name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST || attempt == 16) throw_errno();
    }
}

// The file a plain write to `target` reaches: symbolic links at the end of the path are followed, so that
// the file they name gets the new content and the link itself stays in place.
std::filesystem::path followed_links(std::filesystem::path target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat entry {};
        if (::lstat(target.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return target;
        std::error_code failed;
        const std::filesystem::path named = std::filesystem::read_symlink(target, failed);
        if (failed) throw std::system_error(failed);
        target = named.is_absolute() ? named : target.parent_path() / named;
    }
    throw_errno(ELOOP);
}

void write_all(int fd, std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw_errno();
        }
        data = data.subspan(static_cast<std::size_t>(written));
    }
}

}  // namespace

void replace_file_with(const std::filesystem::path& chosen, const std::function<void(int fd)>& write) {
    const std::filesystem::path target = followed_links(chosen);
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && ::access(target.c_str(), W_OK) != 0) throw_errno();

    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::filesystem::path temporary;
    const int fd = create_temporary(folder, temporary);
    try {
        if (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0) throw_errno();
        write(fd);
        if (::fsync(fd) != 0) throw_errno();
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    if (::close(fd) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw_errno(error);
    }
    sync_folder_to_disk(folder);
}

void replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> data) {
    replace_file_with(target, [&](int fd) { write_all(fd, data); });
}

}  // namespace kilomark
