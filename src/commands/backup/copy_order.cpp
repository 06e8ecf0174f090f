#include "commands/backup/copy_order.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

#include "files/disk_sync.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

// The manual and the daily backup may write into one folder at once: a line appended while the order
// is rewritten would be lost.
std::mutex& order_in_use() {
    static std::mutex mutex;
    return mutex;
}

[[noreturn]] void throw_errno() { throw std::system_error(errno, std::generic_category()); }

// Writes all of `text` to `fd` and flushes it to the disk.
void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw_errno();
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0) throw_errno();
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {
        if (fd_ < 0) throw_errno();
    }
    ~FileDescriptor() { ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::vector<std::string> read_lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

void record_copy_made(const fs::path& folder, const std::string& name) {
    std::lock_guard lock(order_in_use());
    const FileDescriptor order(::open((folder / kCopyOrderFile).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    write_all(order.get(), name + "\n");
    sync_folder_to_disk(folder);
}

MadeOrder copies_made_in(const fs::path& folder) noexcept {
    MadeOrder made;
    try {
        std::lock_guard lock(order_in_use());
        std::int64_t place = 0;
        for (std::string& name : read_lines(folder / kCopyOrderFile)) made[std::move(name)] = ++place;
    } catch (...) {
        return {};
    }
    return made;
}

void forget_copies(const fs::path& folder, const std::set<std::string>& removed) noexcept {
    if (removed.empty()) return;
    try {
        std::lock_guard lock(order_in_use());
        const fs::path file = folder / kCopyOrderFile;
        std::string kept;
        for (const std::string& name : read_lines(file)) {
            if (!removed.contains(name)) kept += name + "\n";
        }
        // A whole new order under a temporary name, then renamed over the old: a kill leaves one or the other.
        const fs::path fresh = folder / kCopyOrderRewrite;
        {
            const FileDescriptor out(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            write_all(out.get(), kept);
        }
        if (::rename(fresh.c_str(), file.c_str()) != 0) ::unlink(fresh.c_str());
    } catch (...) {
        // The lines stay: a name that is not there counts for nothing.
    }
}

}  // namespace kilomark
