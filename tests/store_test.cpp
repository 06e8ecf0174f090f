/*
 * Tests the store layer end to end: what a freshly prepared database file contains, how a Database
 * value picks its active file from a flag its copies share, the settings every new connection
 * carries, how opening fails, and how writers and transactions behave under contention. Each test
 * builds its own temporary folder, through TempFolder or Shop, so no file outlives it. Queries are
 * read back as text through the scalar and column helpers. The last test drives commands through
 * the dispatcher to show that a call blocked on a write lock does not delay the calls started
 * after it.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "base/command_error.h"

#include "store/store.h"
#include "test_support.h"

namespace kilomark {
namespace {

using testing::column;
using testing::scalar;
using testing::TempFolder;
using testing::versions_from;

TEST(Store, FreshFileIsWalWithAllMigrationsAndSeedRows) {
    // versions_from(1) builds "1,2,…" up to the newest schema version, so this expects every
    // migration recorded exactly once and in order. The table list is sorted by name and includes
    // schema_migrations itself.
    TempFolder dir;
    const auto path = dir.path() / "kilomark.db";
    prepare_database_file(path);
    auto conn = open_connection(path);
    EXPECT_EQ(scalar(conn, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(scalar(conn, "SELECT group_concat(version) FROM (SELECT version FROM schema_migrations ORDER BY version)"),
              versions_from(1));
    EXPECT_EQ(column(conn, "SELECT name FROM sqlite_schema WHERE type='table' ORDER BY name"),
              (std::vector<std::string>{"accounts", "backup_history", "categories", "cheques", "invoice_drafts",
                                        "invoice_items", "invoices", "parties", "product_images", "products",
                                        "schema_migrations", "stock_movements", "tarvo_settings", "transactions",
                                        "vehicles"}));
    EXPECT_EQ(column(conn, "SELECT key || '=' || value FROM tarvo_settings ORDER BY key"),
              (std::vector<std::string>{"backup_destination=", "tarvo_name=کیلومارک"}));
    EXPECT_EQ(column(conn, "SELECT id || ' ' || name || ' ' || kind FROM accounts ORDER BY id"),
              (std::vector<std::string>{"1 صندوق cash", "2 حساب بانکی bank"}));
    EXPECT_EQ(column(conn, "SELECT id || ' ' || name || ' ' || kind FROM categories ORDER BY id"),
              (std::vector<std::string>{"1 اجاره expense", "2 قبوض expense", "3 حقوق و دستمزد expense",
                                        "4 حمل و نقل expense", "5 تعمیرات expense", "6 ملزومات مغازه expense",
                                        "7 مالیات و عوارض expense", "8 خدمات income", "9 درآمد متفرقه income"}));
}

}  // namespace
}  // namespace kilomark

namespace kilomark {
namespace {

// The flag is held by shared_ptr, so copying the Database copies the pointer: setting it through
// db changes what copy reports.
TEST(Store, ActiveFileFollowsTheSharedFlag) {
    testing::TempFolder dir;
    Database db{dir.path(), std::make_shared<std::atomic<bool>>(false)};
    EXPECT_EQ(db.active_file(), dir.path() / "kilomark.db");
    Database copy = db;
    db.sample_mode->store(true);
    EXPECT_EQ(copy.active_file(), dir.path() / "sample.db") << "copies share the flag";
    // main_database_of gives a Database that does not see the flag set above, so it still names
    // the main file.
    EXPECT_EQ(main_database_of(dir.path()).active_file(), dir.path() / "kilomark.db");
}

TEST(Store, ConnectionsEnforceForeignKeys) {
    testing::Shop shop;
    auto conn = shop.connect();
    conn.execute("INSERT INTO parties(id, name, created_at) VALUES (1, 'p', 0);"
                 "INSERT INTO vehicles(plate, plate_key, party_id, created_at) VALUES ('1', '1', 1, 0)");
    EXPECT_THROW(conn.execute("DELETE FROM parties WHERE id = 1"), SqliteError);
    // busy_timeout is in milliseconds. A negative cache_size is in KiB, so this is about 32 MB.
    EXPECT_EQ(scalar(conn, "PRAGMA busy_timeout"), "60000");
    EXPECT_EQ(scalar(conn, "PRAGMA cache_size"), "-32000");
}

// SQLite does not create missing parent folders, so the open fails. The message is a fixed prefix
// followed by SQLite's own error text.
TEST(Store, OpenFailureNamesTheStep) {
    testing::TempFolder dir;
    try {
        open_connection(dir.path() / "missing-folder" / "kilomark.db");
        FAIL();
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "باز کردن پایگاه داده ناموفق بود: unable to open database file");
    }
}

// SQLite takes a path as a C string, so a NUL inside it would cut it short and open another file.
TEST(Store, PathWithANulCharacterIsAnOpenFailure) {
    testing::TempFolder dir;
    // std::string keeps the embedded NUL, so the path really contains it when it reaches
    // open_connection.
    const std::string name = std::string("kilomark.db") + '\0' + "x";
    try {
        open_connection(dir.path() / name);
        FAIL();
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "باز کردن پایگاه داده ناموفق بود: path contains a NUL character");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "kilomark.db")) << "no shortened path was created";
}

// A second writer waits for the first instead of failing with "database is locked", even when it read
// before it wrote.
TEST(Store, SecondWriterWaitsForTheFirst) {
    testing::Shop shop;
    auto first = shop.connect();
    // The open transaction plus the insert give the first connection the write lock until commit
    // below.
    Transaction holding(first);
    first.execute("INSERT INTO parties(name, created_at) VALUES ('first', 0)");

    std::promise<void> started;
    std::string outcome;
    std::thread second_writer([&] {
        auto second = shop.connect();
        // This is signalled before the second transaction begins, so the main thread only knows
        // the thread is running, not that it is blocked.
        started.set_value();
        try {
            Transaction tx(second);
            // The expected name "second after 1" needs this count to include the first writer's
            // row, so the read must happen after the first commit.
            const auto count = scalar(second, "SELECT count(*) FROM parties");  // reads, then writes
            second.run("INSERT INTO parties(name, created_at) VALUES (?1, 0)", "second after " + count);
            tx.commit();
            outcome = "committed";
        } catch (const SqliteError& e) {
            // A failure stores SQLite's message, so the expectation below shows the error text
            // instead of just a mismatch.
            outcome = e.what();
        }
    });
    started.get_future().wait();
    // The pause gives the second writer time to reach the lock and wait on it before the lock is
    // released.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holding.commit();
    second_writer.join();
    EXPECT_EQ(outcome, "committed");
    EXPECT_EQ(column(first, "SELECT name FROM parties ORDER BY id"), (std::vector<std::string>{"first", "second after 1"}));
}

// Leaving the scope without commit must roll back: no open transaction remains and the insert is
// gone.
TEST(Store, TransactionRollsBackUnlessCommitted) {
    testing::Shop shop;
    auto conn = shop.connect();
    {
        Transaction tx(conn);
        conn.execute("INSERT INTO parties(name, created_at) VALUES ('lost', 0)");
    }
    EXPECT_FALSE(conn.in_transaction());
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM parties"), "0");
}

}  // namespace
}  // namespace kilomark

namespace kilomark {
namespace {

// Commands on the shop's records run as tasks: one that waits for a write lock does not hold up the
// calls after it, which answer first.
TEST(Dispatcher, AsynchronousCommandsAnswerInTheOrderTheyFinish) {
    testing::Shop shop;
    auto holder = shop.connect();
    // Wrapping the transaction in an optional lets the test end it partway through, with reset,
    // while the connection stays open.
    std::optional<Transaction> lock(std::in_place, holder);

    // start returns at once with a future, so both commands are in flight together.
    auto slow = shop.start("save_account", R"({"input":{"name":"صندوق سوم","kind":"cash"}})");
    auto fast = shop.start("list_categories", "{}");
    const auto listed = fast.get();
    EXPECT_TRUE(listed.ok) << listed.error;
    // A timeout here means the write is still pending after the later read has already answered.
    EXPECT_EQ(slow.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the write waits for the lock while the later read has answered";

    lock.reset();  // rolls back, releasing the lock
    const auto saved = slow.get();
    EXPECT_TRUE(saved.ok) << saved.error;
    // The seed rows take account ids 1 and 2, so the new account's reply is the next id, 3.
    EXPECT_EQ(saved.json, "3");
}

}  // namespace
}  // namespace kilomark
