#include "log_keeper.h"

#include <sys/stat.h>

namespace kilomark {

namespace {

std::optional<struct stat> status_of(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return std::nullopt;
    return status;
}

}  // namespace

void LogKeeper::open(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    connection_.reset();
    try {
        const auto before = status_of(file);
        Connection conn = Connection::open_existing(file.string());
        // One read makes the connection join the log (it keeps the file's shared lock from then on); it
        // holds no read transaction afterwards, so checkpoints are never held up.
        conn.execute("SELECT count(*) FROM sqlite_master");
        const auto after = status_of(file);
        // The file must be the one opened: a file put in its place meanwhile leaves the keeper empty.
        if (!before || !after || before->st_dev != after->st_dev || before->st_ino != after->st_ino) return;
        connection_ = std::move(conn);
        file_ = file;
        device_ = after->st_dev;
        inode_ = after->st_ino;
    } catch (const SqliteError&) {
        // Only speed depends on the keeper.
    }
}

void LogKeeper::close() {
    std::lock_guard lock(mutex_);
    connection_.reset();
}

bool LogKeeper::holding() const {
    std::lock_guard lock(mutex_);
    return connection_.has_value();
}

std::optional<FileVersion> LogKeeper::version_of(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    if (!connection_ || file != file_) return std::nullopt;
    const auto status = status_of(file);
    if (!status || status->st_dev != device_ || status->st_ino != inode_) return std::nullopt;
    FileVersion version{0, status->st_dev, status->st_ino, status->st_size, status->st_ctim.tv_sec,
                        status->st_ctim.tv_nsec};
    try {
        auto stmt = connection_->prepare("PRAGMA data_version");
        if (!stmt.step()) return std::nullopt;
        version.data_version = stmt.int64(0);
    } catch (const SqliteError&) {
        return std::nullopt;
    }
    return version;
}

}  // namespace kilomark
