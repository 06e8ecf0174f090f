#include "log_keeper.h"

namespace kilomark {

LogKeeper::LogKeeper(const std::filesystem::path& file) {
    try {
        Connection conn = Connection::open_existing(file.string());
        // One read makes the connection join the log (it keeps the file's shared lock from then on); it
        // holds no read transaction afterwards, so checkpoints are never held up.
        conn.execute("SELECT count(*) FROM sqlite_master");
        connection_ = std::move(conn);
    } catch (const SqliteError&) {
        // Only speed depends on the keeper.
    }
}

}  // namespace kilomark
