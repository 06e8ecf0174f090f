/*
 * Writes new content over a file by way of a temporary file in the same folder. TemporaryFile owns
 * the descriptor and the name, and it removes the file on any exit unless rename_over succeeded.
 * replace_file runs it through write, chmod, fsync, close and then rename, so a throw at any step
 * leaves the target as it was. Every failure throws an UpdateError that carries errno's text.
 */
#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "release_description.h"

namespace kilomark::updater {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw UpdateError("the update could not be written (" + what + "): " + std::strerror(errno));
}

// A temporary file that is removed unless it was renamed into place.
class TemporaryFile {
public:
    // mkostemp replaces the six X's and needs a writable NUL-terminated copy; path_ then takes the
    // real name. Staying beside the target keeps the later rename on one filesystem.
    explicit TemporaryFile(const std::string& beside) : path_(beside + ".update-XXXXXX") {
        std::vector<char> name(path_.begin(), path_.end());
        name.push_back('\0');
        fd_ = mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) fail("create a file beside " + beside);
        path_ = name.data();
    }
    ~TemporaryFile() {
        if (fd_ >= 0) close(fd_);
        if (!renamed_) unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write_all(std::span<const std::uint8_t> content) {
        std::size_t written = 0;
        while (written < content.size()) {
            const ssize_t n = ::write(fd_, content.data() + written, content.size() - written);
            // A write interrupted by a signal is retried, and a short write continues from the
            // first byte not yet written.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail("write " + path_);
            written += static_cast<std::size_t>(n);
        }
    }
    void set_mode(mode_t mode) {
        if (fchmod(fd_, mode) != 0) fail("set the permissions of " + path_);
    }
    void flush_and_close() {
        if (fsync(fd_) != 0) fail("flush " + path_);
        // The descriptor is forgotten before close, so the destructor never closes it a second
        // time, even when close fails.
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) fail("close " + path_);
    }
    void rename_over(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) fail("rename over " + target);
        renamed_ = true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/opt/x" gives "/opt", "/x" gives "/", and a bare name gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void replace_file(const std::string& target, std::span<const std::uint8_t> content) {
    struct stat old_file {};
    if (stat(target.c_str(), &old_file) != 0) fail("find " + target);
    // The program's permissions stay, and it stays executable for whoever could run it.
    mode_t mode = old_file.st_mode & 07777;
    mode |= S_IXUSR;

    TemporaryFile file(target);
    file.write_all(content);
    file.set_mode(mode);
    file.flush_and_close();
    file.rename_over(target);

    // The rename itself reaches the disk with the folder.
    const int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder is best effort: if the folder cannot be opened, the file is already in
    // place.
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

}  // namespace kilomark::updater
