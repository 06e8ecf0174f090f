// A chosen backup is checked whole (schema, pages and indexes, references, every row against the
// writers' limits) before the restore touches anything of the shop: a refused file leaves the shop's
// file, its log and its safety copies byte for byte as they were.
#include <gtest/gtest.h>

#include <map>

#include "fixture_files.h"
#include "forged_shop_files.h"
#include "ledger/input_checks.h"
#include "sqlite/column_reads.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using testing::scalar;

constexpr const char* kSchemaRefusal = "ساختار نسخه پشتیبان با ساختار این برنامه یکی نیست";
constexpr const char* kDamaged = "فایل نسخه پشتیبان آسیب دیده است";
constexpr const char* kRowsRefusal = "نسخه پشتیبان ردیف نامعتبر دارد";

// A backup of a shop holding the records the changes work on, as the program's backups are made.
fs::path make_forgeable_backup(const fs::path& folder) {
    const fs::path file = folder / "good.db";
    fs::create_directories(folder / "old shop");
    testing::Shop shop(folder / "old shop");
    auto conn = shop.connect();
    testing::add_forgeable_records(conn);
    conn.execute(("VACUUM INTO '" + file.string() + "'").c_str());
    return file;
}

// Every byte of the shop's file, its log and each file of its backups folder, by name; a missing one
// as "missing".
std::map<std::string, std::string> shop_files(testing::Shop& shop) {
    std::map<std::string, std::string> files;
    for (const char* name : {"kilomark.db", "kilomark.db-wal"}) {
        const fs::path file = shop.folder() / name;
        files[name] = fs::exists(file) ? testing::read_text_file(file) : "missing";
    }
    for (const auto& entry : fs::directory_iterator(shop.folder() / "backups")) {
        files["backups/" + entry.path().filename().string()] = testing::read_text_file(entry.path());
    }
    return files;
}

// A shop whose log holds a write not yet in its file, beside seven safety copies of an earlier day.
void give_the_shop_a_log_and_safety_copies(testing::Shop& shop) {
    shop.connect().execute("INSERT INTO parties(name, kind, created_at) VALUES ('Today', 'customer', 2)");
    fs::create_directories(shop.folder() / "backups");
    for (int day = 1; day <= 7; ++day) {
        const fs::path copy = shop.folder() / "backups" / ("before-restore-2001-01-0" + std::to_string(day) + "_00-00-00.db");
        Connection::open(copy.string()).execute(("CREATE TABLE kept(day); INSERT INTO kept VALUES (" + std::to_string(day) + ")").c_str());
    }
}

TEST(RestoreWholeCheck, TheUnchangedFileIsRestored) {
    testing::TempFolder files;
    const fs::path good = make_forgeable_backup(files.path());
    testing::Shop shop;
    const auto outcome = shop.call("restore_backup", {{"source", good.string()}});
    ASSERT_TRUE(outcome.ok) << outcome.error;
    auto conn = shop.connect();
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM invoice_items"), "2");
}

TEST(RestoreWholeCheck, AForgedFileIsRefusedAndTheShopKeepsEveryByte) {
    testing::TempFolder files;
    const fs::path good = make_forgeable_backup(files.path());
    int case_number = 0;
    for (const auto& forged : testing::forged_shop_files()) {
        const fs::path backup = files.path() / ("forged-" + std::to_string(++case_number) + ".db");
        fs::copy_file(good, backup);
        Connection::open(backup.string()).execute(forged.change);
        testing::Shop shop;
        give_the_shop_a_log_and_safety_copies(shop);
        const auto before = shop_files(shop);
        ASSERT_TRUE(fs::exists(shop.folder() / "kilomark.db-wal") && fs::file_size(shop.folder() / "kilomark.db-wal") > 0)
            << forged.name << ": the shop's log holds the write";

        EXPECT_EQ(shop.call("restore_backup", {{"source", backup.string()}}).error,
                  testing::refusal_of(forged, kSchemaRefusal, kDamaged, kRowsRefusal))
            << forged.name;
        const auto after = shop_files(shop);
        EXPECT_EQ(std::size(after), std::size(before)) << forged.name << ": a file came or went";
        for (const auto& [name, bytes] : before) {
            EXPECT_TRUE(after.contains(name) && after.at(name) == bytes) << forged.name << ": " << name << " changed";
        }
        EXPECT_FALSE(fs::exists(shop.folder() / "restore-staging.db")) << forged.name;
    }
}

// Every column of a shop's schema that holds kilometres: an odometer reading or a distance.
std::vector<std::pair<std::string, std::string>> kilometre_columns(Connection& conn) {
    std::vector<std::pair<std::string, std::string>> columns;
    auto stmt = conn.prepare(
        "SELECT t.name, c.name FROM sqlite_schema t, pragma_table_info(t.name) c WHERE t.type = 'table'"
        " AND (c.name LIKE '%odometer%' OR c.name LIKE '%\\_km' ESCAPE '\\') ORDER BY t.name, c.name");
    while (stmt.step()) columns.emplace_back(text_column(stmt, 0), text_column(stmt, 1));
    return columns;
}

// A kilometre column holds what the writers take, 0 to max_kilometres (a next-service kilometre to
// max_next_kilometre); anything past them is refused.
TEST(RestoreWholeCheck, EveryKilometreColumnHoldsTheWritersRange) {
    testing::TempFolder files;
    const fs::path good = make_forgeable_backup(files.path());
    const auto columns = [&] {
        Connection conn = Connection::open(good.string());
        return kilometre_columns(conn);
    }();
    ASSERT_GE(columns.size(), 3u) << "the odometers of a visit and of the next service, and the service interval";
    int case_number = 0;
    for (const auto& [table, column] : columns) {
        const std::int64_t most = column == "next_odometer" ? max_next_kilometre : max_kilometres;
        const struct {
            std::int64_t value;
            bool restored;
        } values[] = {{0, true}, {most, true}, {most + 1, false}, {-1, false}};
        for (const auto& [value, restored] : values) {
            const std::string name = table + "." + column + " = " + std::to_string(value);
            const fs::path backup = files.path() / ("km-" + std::to_string(++case_number) + ".db");
            fs::copy_file(good, backup);
            {
                Connection conn = Connection::open(backup.string());
                ASSERT_NE(scalar(conn, "SELECT count(*) FROM \"" + table + "\""), "0") << name << ": no row to change";
                conn.execute(("UPDATE \"" + table + "\" SET \"" + column + "\" = " + std::to_string(value)).c_str());
            }
            testing::Shop shop;
            const auto outcome = shop.call("restore_backup", {{"source", backup.string()}});
            const std::string want_error = restored ? "" : std::string(kRowsRefusal) + ": جدول «" + table +
                                                               "»، ردیف 1: عدد ستون «" + column +
                                                               "» بیرون از محدوده این برنامه است";
            EXPECT_EQ(outcome.ok, restored) << name;
            EXPECT_EQ(outcome.error, want_error) << name;
        }
    }
}

}  // namespace
}  // namespace kilomark
