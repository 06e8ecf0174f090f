#include "store/log_keeper.h"

#include <sys/stat.h>

#include <atomic>
#include <map>

namespace kilomark {

struct LogKeeper::Held {
    Held(Connection conn, std::uint64_t opening) : connection(std::move(conn)), opening(opening) {}
    std::mutex mutex;  // the connection has no mutex of its own
    Connection connection;
    const std::uint64_t opening;
    ChangeLog log;

    // The data version now, read under `mutex`.
    std::optional<std::int64_t> data_version() {
        try {
            auto stmt = connection.prepare("PRAGMA data_version");
            if (!stmt.step()) return std::nullopt;
            return stmt.int64(0);
        } catch (const SqliteError&) {
            return std::nullopt;
        }
    }
};

namespace {

std::optional<struct stat> status_of(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return std::nullopt;
    return status;
}

std::atomic<std::uint64_t> openings{0};

// The keepers of each file, by the name SQLite gives it (the same for every connection on it).
class Keepers {
public:
    void add(const std::string& name, const std::shared_ptr<LogKeeper::Held>& held) {
        std::lock_guard lock(mutex_);
        auto& list = of_file_[name];
        std::erase_if(list, [](const auto& weak) { return weak.expired(); });
        list.push_back(held);
    }
    std::vector<std::shared_ptr<LogKeeper::Held>> of(const char* name) {
        std::vector<std::shared_ptr<LogKeeper::Held>> out;
        std::lock_guard lock(mutex_);
        const auto found = of_file_.find(name);
        if (found == of_file_.end()) return out;
        for (const auto& weak : found->second) {
            if (auto held = weak.lock()) out.push_back(std::move(held));
        }
        return out;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::vector<std::weak_ptr<LogKeeper::Held>>, std::less<>> of_file_;
};

Keepers& keepers() {
    static auto* const one = new Keepers;  // hooks may run as the program ends
    return *one;
}

}  // namespace

void LogKeeper::open(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    held_.reset();
    try {
        const auto before = status_of(file);
        Connection conn = Connection::open_existing(file.string());
        // One read makes the connection join the log (it keeps the file's shared lock from then on); it
        // holds no read transaction afterwards, so checkpoints are never held up.
        conn.execute("SELECT count(*) FROM sqlite_master");
        const auto after = status_of(file);
        // The file must be the one opened: a file put in its place meanwhile leaves the keeper empty.
        if (!before || !after || before->st_dev != after->st_dev || before->st_ino != after->st_ino) return;
        const char* name = sqlite3_db_filename(conn.handle(), "main");
        const std::string sqlite_name = name ? name : "";
        held_ = std::make_shared<Held>(std::move(conn), ++openings);
        if (!sqlite_name.empty()) keepers().add(sqlite_name, held_);
        file_ = file;
        device_ = after->st_dev;
        inode_ = after->st_ino;
    } catch (const SqliteError&) {
        // Only speed depends on the keeper.
    }
}

void LogKeeper::close() {
    std::lock_guard lock(mutex_);
    held_.reset();
}

bool LogKeeper::holding() const {
    std::lock_guard lock(mutex_);
    return held_ != nullptr;
}

std::optional<FileVersion> LogKeeper::version_of(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    if (!held_ || file != file_) return std::nullopt;
    const auto status = status_of(file);
    if (!status || status->st_dev != device_ || status->st_ino != inode_) return std::nullopt;
    std::lock_guard held_lock(held_->mutex);
    const auto data_version = held_->data_version();
    if (!data_version) return std::nullopt;
    return FileVersion{held_->opening, held_->log.observe(*data_version)};
}

std::optional<Touched> LogKeeper::changes_between(const FileVersion& from, const FileVersion& to) const {
    std::lock_guard lock(mutex_);
    if (!held_ || from.opening != held_->opening || to.opening != held_->opening) return std::nullopt;
    std::lock_guard held_lock(held_->mutex);
    return held_->log.between(from.change, to.change);
}

std::vector<CommitWitness> before_commit_on(const char* filename) {
    std::vector<CommitWitness> witnesses;
    if (filename == nullptr || *filename == '\0') return witnesses;
    for (const auto& held : keepers().of(filename)) {
        std::lock_guard lock(held->mutex);
        const auto data_version = held->data_version();
        if (!data_version) {
            held->log.lost_track();
            continue;
        }
        witnesses.push_back({held, held->log.before_commit(*data_version)});
    }
    return witnesses;
}

void after_commit_on(const std::vector<CommitWitness>& witnesses, const std::optional<Touched>& rows) {
    for (const CommitWitness& witness : witnesses) {
        const auto held = witness.keeper.lock();
        if (!held) continue;
        std::lock_guard lock(held->mutex);
        const auto data_version = held->data_version();
        if (!data_version) {
            held->log.lost_track();
            continue;
        }
        held->log.after_commit(witness.token, rows, *data_version);
    }
}

}  // namespace kilomark
