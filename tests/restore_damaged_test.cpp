/*
 * Checks that restore_backup recovers a shop whose database file is damaged in three ways. For
 * each case, a fresh backup made by run_backup_now is restored over a fresh, damaged shop. The
 * test then asserts three things: the one safety copy holds the damaged bytes exactly, the
 * restored file passes the command-line integrity check, and the backup's shop name is back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "damaged_shop.h"
#include "fixture_files.h"
#include "shop_steps.h"
#include "sqlite_cli.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using testing::scalar;

// A backup of a shop named "Good garage", made by the program.
fs::path good_backup(const fs::path& folder) {
    // This shop and its backups folder sit apart from the shop being restored, so its backup adds
    // no file to that shop's backups folder.
    fs::create_directories(folder);
    testing::Shop shop(folder);
    shop.connect().execute("UPDATE tarvo_settings SET value='Good garage' WHERE key='tarvo_name'");
    testing::store_backup_destination(shop, (folder / "backups").string());
    const auto outcome = shop.call("run_backup_now");
    if (!outcome.ok) throw std::runtime_error(outcome.error);
    // The reply's destination field is the path of the backup file just written.
    return outcome.value()["destination"].get<std::string>();
}

fs::path only_safety_copy(const testing::Shop& shop) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(shop.folder() / "backups")) {
        if (entry.path().extension() == ".db") copies.push_back(entry.path());
    }
    // Exactly one .db file is expected; when there is none, an empty path is returned rather than
    // reading from an empty vector.
    EXPECT_EQ(copies.size(), 1u);
    return copies.empty() ? fs::path() : copies.front();
}

// The restore is the way back from a damaged shop: the damaged file goes aside exactly as it was (a copy
// through SQLite would fail on it) and the backup replaces it.
TEST(RestoreOverDamagedShop, KeepsTheDamagedBytesAsideAndRestores) {
    struct Case {
        const char* name;
        void (*damage)(testing::Shop&);
    };
    const Case cases[] = {
        {"damaged pages", testing::damage_product_pages},
        {"cut short after its header page",
         [](testing::Shop& shop) {
             // A truncating checkpoint moves the write-ahead log into the main file, so the damage
             // below hits the whole database.
             shop.connect().execute("PRAGMA wal_checkpoint(TRUNCATE)");
             // Keeps a 4096-byte first page plus 100 bytes and drops everything after them.
             std::filesystem::resize_file(shop.database().main_file(), 4096 + 100);
         }},
        {"overwritten header",
         [](testing::Shop& shop) {
             shop.connect().execute("PRAGMA wal_checkpoint(TRUNCATE)");
             std::fstream file(shop.database().main_file(), std::ios::in | std::ios::out | std::ios::binary);
             // Replaces the first 100 bytes, where SQLite keeps its file header.
             file << std::string(100, '\x5A');
         }},
    };
    for (const Case& c : cases) {
        testing::TempFolder files;
        const fs::path backup = good_backup(files.path() / "old");
        fs::create_directories(files.path() / "shop");
        testing::Shop shop(files.path() / "shop");
        c.damage(shop);
        // The file is read before the restore, because the restore moves it aside.
        const std::string damaged = testing::read_text_file(shop.database().main_file());

        const auto outcome = shop.call("restore_backup", {{"source", backup.string()}});
        ASSERT_TRUE(outcome.ok) << c.name << ": " << outcome.error;
        EXPECT_EQ(testing::read_text_file(only_safety_copy(shop)), damaged) << c.name;
        EXPECT_EQ(testing::cli_integrity_check(shop.database().main_file()), "ok") << c.name;
        auto conn = shop.connect();
        EXPECT_EQ(scalar(conn, "SELECT value FROM tarvo_settings WHERE key='tarvo_name'"), "Good garage") << c.name;
    }
}

}  // namespace
}  // namespace kilomark
