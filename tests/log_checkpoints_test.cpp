#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/log_checkpoints.h"
#include "store/store.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using testing::scalar;
using testing::TempFolder;

constexpr int kPagesPerCommit = 200;
constexpr int kCommits = 30;

// One commit of about kPagesPerCommit fresh pages (a row of a page's size each).
void commit_pages(Connection& conn, int pages = kPagesPerCommit) {
    conn.execute("BEGIN IMMEDIATE");
    for (int i = 0; i < pages; ++i) conn.execute("INSERT INTO filler(bytes) VALUES (randomblob(4000))");
    conn.execute("COMMIT");
}

fs::path log_of(const fs::path& shop) { return fs::path(shop.string() + "-wal"); }

struct LogShop {
    TempFolder dir;
    fs::path file = dir.path() / "kilomark.db";
    Connection conn = [this] {
        prepare_database_file(file);
        Connection made = open_connection(file);
        made.execute("CREATE TABLE filler(bytes BLOB)");
        return made;
    }();
};

// A command's commit that takes the log past the mark leaves the copy into the file (which grows the
// file) until the command has answered; then it comes without another commit.
TEST(LogCheckpoints, ACommandsCheckpointWaitsUntilItHasAnswered) {
    LogShop shop;
    const auto size_before = fs::file_size(shop.file);
    {
        const CheckpointsAfterAnswer command;
        commit_pages(shop.conn, kLogPagesBeforeCheckpoint + 100);
        wait_for_background_checkpoints();
        EXPECT_EQ(fs::file_size(shop.file), size_before);
    }
    wait_for_background_checkpoints();
    EXPECT_GT(fs::file_size(shop.file), size_before + kLogPagesBeforeCheckpoint * 4000);
}

// Outside a command (start-up, the daily backup's thread) the commit copies the log as SQLite does.
TEST(LogCheckpoints, OutsideACommandTheCommitCopiesTheLogAtOnce) {
    LogShop shop;
    const auto size_before = fs::file_size(shop.file);
    commit_pages(shop.conn, kLogPagesBeforeCheckpoint + 100);
    EXPECT_GT(fs::file_size(shop.file), size_before + kLogPagesBeforeCheckpoint * 4000);
}

// The log is copied into the file and begun again as commits cross the mark: without a checkpoint it
// would hold every commit since the file opened (here 6000 pages, 24 MB).
TEST(LogCheckpoints, TheLogIsCopiedAndReusedWhileCommitsGoOn) {
    LogShop shop;
    Connection& conn = shop.conn;
    const std::uint64_t runs_before = background_checkpoints_run();

    for (int i = 0; i < kCommits; ++i) {
        {
            const CheckpointsAfterAnswer command;
            commit_pages(conn);
        }
        wait_for_background_checkpoints();
    }

    EXPECT_GT(background_checkpoints_run(), runs_before);
    const auto page_size = std::stoll(scalar(conn, "PRAGMA page_size"));
    const auto most_log_pages = kLogPagesBeforeCheckpoint + 2 * kPagesPerCommit;
    EXPECT_LE(static_cast<long long>(fs::file_size(log_of(shop.file))), most_log_pages * (page_size + 24) + 32);
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM filler"), std::to_string(kCommits * kPagesPerCommit));
    EXPECT_EQ(scalar(conn, "PRAGMA integrity_check"), "ok");
}

// A checkpoint asked for a file that is gone by its turn (a sample shop closed and removed) makes
// nothing: no empty shop appears under the old name.
TEST(LogCheckpoints, AFileRemovedBeforeItsCheckpointIsNotMadeAgain) {
    TempFolder dir;
    const fs::path shop = dir.path() / "sample.db";
    prepare_database_file(shop);
    {
        const CheckpointsAfterAnswer command;
        Connection conn = open_connection(shop);
        conn.execute("CREATE TABLE filler(bytes BLOB)");
        commit_pages(conn, kLogPagesBeforeCheckpoint + 100);
        fs::remove(shop);
        fs::remove(log_of(shop));
    }
    wait_for_background_checkpoints();

    EXPECT_FALSE(fs::exists(shop));
}

}  // namespace
}  // namespace kilomark
