// Several reads from one moment of the file while another connection writes.
#include <gtest/gtest.h>

#include "sqlite/connection.h"
#include "test_support.h"

namespace kilomark {
namespace {

// Steps to the single row count(*) yields; column 0 holds the count.
std::int64_t count_rows(Connection& conn) {
    auto stmt = conn.prepare("SELECT count(*) FROM t");
    stmt.step();
    return stmt.int64(0);
}

TEST(ReadSnapshot, ReadsOneMomentWhileAnotherConnectionCommits) {
    testing::TempFolder folder;
    const std::string file = (folder.path() / "shop.db").string();
    Connection writer = Connection::open(file);
    // In WAL mode a writer can commit while a reader's snapshot keeps seeing the older state.
    writer.execute("PRAGMA journal_mode = WAL");
    writer.execute("CREATE TABLE t (x INTEGER)");
    writer.execute("INSERT INTO t VALUES (1)");
    Connection reader = Connection::open(file);
    {
        // The snapshot lasts for this block; its reads all see one moment.
        const ReadSnapshot snapshot(reader);
        EXPECT_EQ(count_rows(reader), 1);
        writer.execute("INSERT INTO t VALUES (2)");  // the writer is not held up by the snapshot
        EXPECT_EQ(count_rows(reader), 1);
    }
    // Leaving the block ended the snapshot's transaction, so the next read sees the second row.
    EXPECT_FALSE(reader.in_transaction());
    EXPECT_EQ(count_rows(reader), 2);
}

TEST(ReadSnapshot, EndsWhenAReadFails) {
    testing::TempFolder folder;
    Connection conn = Connection::open((folder.path() / "shop.db").string());
    try {
        const ReadSnapshot snapshot(conn);
        conn.prepare("SELECT * FROM missing");
        FAIL() << "the read of a missing table did not fail";
    } catch (const std::exception&) {
    }
    EXPECT_FALSE(conn.in_transaction());
}

}  // namespace
}  // namespace kilomark
