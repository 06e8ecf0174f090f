/*
 * Creates the data folder with mode 0700 and strips group and other rights from it and from the
 * regular files directly inside it. It touches only entries that the effective user owns, and it
 * checks them with lstat.
 */
#include "start/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kilomark {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kOthersRights = S_IRWXG | S_IRWXO;

// lstat, so a link is never followed to tighten what it points at.
void tighten_when_ours(const fs::path& path, bool folder) noexcept {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid()) return;
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) return;
    // The mask 07700 keeps the owner bits and the setuid, setgid and sticky bits; for example,
    // 0644 becomes 0600.
    if (info.st_mode & kOthersRights) ::chmod(path.c_str(), info.st_mode & 07700);
}

}  // namespace

std::error_code make_private_folder(const fs::path& folder) {
    std::error_code ec;
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    if (ec) return ec;
    // EEXIST lets a folder that already exists pass, and the is_directory check below then refuses
    // a file of that name.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
    if (!fs::is_directory(folder, ec)) return ec ? ec : std::make_error_code(std::errc::file_exists);
    tighten_when_ours(folder, true);
    return {};
}

void keep_files_private(const fs::path& folder) noexcept {
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        tighten_when_ours(entry->path(), false);
    }
}

}  // namespace kilomark
