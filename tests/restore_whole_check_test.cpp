// A chosen backup is checked whole (schema, pages and indexes, references, every row against the
// writers' limits) before the restore touches anything of the shop: a refused file leaves the shop's
// file, its log and its safety copies byte for byte as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "checks/declared_checks.h"
#include "fixture_files.h"
#include "forged_shop_files.h"
#include "ledger/input_checks.h"
#include "ledger/row_limits.h"
#include "sqlite/column_reads.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using testing::scalar;

constexpr const char* kSchemaRefusal = "ساختار نسخه پشتیبان با ساختار این برنامه یکی نیست";
constexpr const char* kDamagedBackup = "فایل نسخه پشتیبان آسیب دیده است";
constexpr const char* kRowsRefusal = "نسخه پشتیبان ردیف نامعتبر دارد";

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
    const fs::path good = testing::make_forgeable_backup(files.path());
    testing::Shop shop;
    const auto outcome = shop.call("restore_backup", {{"source", good.string()}});
    ASSERT_TRUE(outcome.ok) << outcome.error;
    auto conn = shop.connect();
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM invoice_items"), "2");
}

// Restoring `backup` is refused with `want`, and the shop's file, its log and every safety copy keep
// every byte.
void expect_refused_keeping_every_byte(testing::Shop& shop, const fs::path& backup, const std::string& want,
                                       const std::string& name) {
    const auto before = shop_files(shop);
    ASSERT_TRUE(fs::exists(shop.folder() / "kilomark.db-wal") && fs::file_size(shop.folder() / "kilomark.db-wal") > 0)
        << name << ": the shop's log holds the write";
    EXPECT_EQ(shop.call("restore_backup", {{"source", backup.string()}}).error, want) << name;
    const auto after = shop_files(shop);
    EXPECT_EQ(std::size(after), std::size(before)) << name << ": a file came or went";
    for (const auto& [file, bytes] : before) {
        EXPECT_TRUE(after.contains(file) && after.at(file) == bytes) << name << ": " << file << " changed";
    }
    EXPECT_FALSE(fs::exists(shop.folder() / "restore-staging.db")) << name;
}

TEST(RestoreWholeCheck, AForgedFileIsRefusedAndTheShopKeepsEveryByte) {
    testing::TempFolder files;
    const fs::path good = testing::make_forgeable_backup(files.path());
    int case_number = 0;
    for (const auto& forged : testing::forged_shop_files()) {
        const fs::path backup = testing::forged_copy(good, "forged-" + std::to_string(++case_number) + ".db", forged.change);
        testing::Shop shop;
        give_the_shop_a_log_and_safety_copies(shop);
        expect_refused_keeping_every_byte(shop, backup, testing::refusal_of(forged, kSchemaRefusal, kDamagedBackup, kRowsRefusal),
                                          forged.name);
    }
}

// An old file is held to the schema of its own version before any migration runs on it: its trigger
// never runs (it would stop a migration with its own words, or run on for minutes).
TEST(RestoreWholeCheck, AnOldFileIsCheckedAgainstItsOwnSchemaBeforeAnyMigration) {
    testing::TempFolder files;
    const fs::path old = files.path() / "version-2.db";
    testing::write_version_two_shop_with_a_trigger(old);
    testing::Shop shop;
    give_the_shop_a_log_and_safety_copies(shop);
    expect_refused_keeping_every_byte(shop, old, std::string(kSchemaRefusal) + ": " + testing::kVersionTwoTrigger,
                                      "version 2 with a trigger");
}

struct IntegerColumn {
    std::string table;
    std::string column;
    const ColumnLimit* limit;
};

// Every integer column of the schema that is neither a key nor a reference (those are held by the keys
// and "PRAGMA foreign_key_check" first), with its row of the limits.
std::vector<IntegerColumn> plain_integer_columns(Connection& conn) {
    std::vector<IntegerColumn> columns;
    auto stmt = conn.prepare(
        "SELECT t.name, c.name FROM sqlite_schema t, pragma_table_info(t.name) c WHERE t.type = 'table'"
        " AND c.type = 'INTEGER' AND c.pk = 0 AND c.name NOT IN (SELECT \"from\" FROM pragma_foreign_key_list(t.name))"
        " ORDER BY t.name, c.cid");
    while (stmt.step()) {
        IntegerColumn column{text_column(stmt, 0), text_column(stmt, 1), nullptr};
        for (const ColumnLimit& limit : row_limits()) {
            if (limit.table == column.table && limit.column == column.column) column.limit = &limit;
        }
        columns.push_back(column);
    }
    return columns;
}

std::string set_first_row(const IntegerColumn& column, std::int64_t value) {
    return "UPDATE \"" + column.table + "\" SET \"" + column.column + "\" = " + std::to_string(value) +
           " WHERE rowid = (SELECT min(rowid) FROM \"" + column.table + "\");";
}

// Every integer column takes the two edges of its range, and refuses one past each in the forms' words:
// a column added without a range fails here.
TEST(RestoreWholeCheck, EveryIntegerColumnHoldsItsRangeAndNoMore) {
    testing::TempFolder files;
    const fs::path good = testing::make_forgeable_backup(files.path());
    const auto columns = [&] {
        Connection conn = Connection::open(good.string());
        return plain_integer_columns(conn);
    }();
    ASSERT_GE(columns.size(), 40u);
    std::string least_everywhere;
    std::string most_everywhere;
    for (const IntegerColumn& column : columns) {
        const std::string name = column.table + "." + column.column;
        ASSERT_NE(column.limit, nullptr) << name << " has no range";
        ASSERT_LT(column.limit->least, column.limit->most) << name << " has no range";
        least_everywhere += set_first_row(column, column.limit->least);
        // A version past this program's is refused as newer: the file's own versions stay.
        if (column.table != "schema_migrations") most_everywhere += set_first_row(column, column.limit->most);
    }
    for (const auto& [file_name, change] : {std::pair{"least.db", least_everywhere}, std::pair{"most.db", most_everywhere}}) {
        testing::Shop shop;
        const auto outcome = shop.call("restore_backup", {{"source", testing::forged_copy(good, file_name, change).string()}});
        EXPECT_TRUE(outcome.ok) << file_name << ": " << outcome.error;
    }

    testing::Shop shop;
    give_the_shop_a_log_and_safety_copies(shop);
    for (const IntegerColumn& column : columns) {
        const ColumnLimit& limit = *column.limit;
        const std::string wrong = std::string(kRowsRefusal) + ": " + std::string(record_label(column.table)) +
                                  " ردیف 1: عدد «" + std::string(limit.label) + "» بیرون از محدوده این برنامه است (" +
                                  std::to_string(limit.least) + " تا " + std::to_string(limit.most) + ")";
        for (const std::int64_t past : {limit.least - 1, limit.most + 1}) {
            const std::string name = column.table + "." + column.column + " = " + std::to_string(past);
            const std::string change = "PRAGMA ignore_check_constraints = 1;" + set_first_row(column, past);
            expect_refused_keeping_every_byte(shop, testing::forged_copy(good, "past.db", change), wrong, name);
        }
    }
}

// A row against any CHECK of the schema, written with the CHECKs switched off, is refused in the forms'
// words. The CHECKs are read from the schema: one added later without a case here fails the test.
TEST(RestoreWholeCheck, EveryCheckOfTheSchemaIsHeld) {
    struct Broken {
        const char* table;
        const char* column;  // empty: a constraint of the table
        const char* change;
    };
    const Broken broken[] = {
        {"accounts", "kind", "UPDATE accounts SET kind = 'hack' WHERE id = 1"},
        {"categories", "kind", "UPDATE categories SET kind = 'hack' WHERE id = 1"},
        {"parties", "kind", "UPDATE parties SET kind = 'hack' WHERE id = 1"},
        {"invoices", "kind", "UPDATE invoices SET kind = 'hack' WHERE id = 1"},
        {"invoices", "status", "UPDATE invoices SET status = 'hacked' WHERE id = 1"},
        {"invoice_items", "quantity", "UPDATE invoice_items SET quantity = 0 WHERE id = 1"},
        {"stock_movements", "kind", "UPDATE stock_movements SET kind = 'hack' WHERE id = 1"},
        {"cheques", "kind", "UPDATE cheques SET kind = 'hack' WHERE id = 1"},
        {"cheques", "amount", "UPDATE cheques SET amount = 0 WHERE id = 1"},
        {"cheques", "status", "UPDATE cheques SET status = 'hack' WHERE id = 1"},
        {"transactions", "kind", "UPDATE transactions SET kind = 'hack' WHERE id = 1"},
        {"transactions", "amount", "UPDATE transactions SET amount = 0 WHERE id = 1"},
        {"transactions", "", "UPDATE transactions SET account_id = NULL WHERE id = 1"},
    };
    testing::TempFolder files;
    const fs::path good = testing::make_forgeable_backup(files.path());
    std::vector<std::pair<std::string, std::string>> checks;
    {
        Connection conn = Connection::open(good.string());
        auto tables = conn.prepare("SELECT name, sql FROM sqlite_schema WHERE type = 'table' ORDER BY name");
        while (tables.step()) {
            const std::string sql = text_column(tables, 1);
            std::size_t words = 0;
            for (std::size_t at = sql.find("CHECK"); at != std::string::npos; at = sql.find("CHECK", at + 1)) ++words;
            const auto declared = declared_checks(sql);
            EXPECT_EQ(declared.size(), words) << text_column(tables, 0) << ": every CHECK is read";
            for (const auto& check : declared) checks.emplace_back(text_column(tables, 0), check.column);
        }
    }
    ASSERT_EQ(checks.size(), std::size(broken));
    testing::Shop shop;
    give_the_shop_a_log_and_safety_copies(shop);
    for (const auto& [table, column] : checks) {
        const auto* found = std::find_if(std::begin(broken), std::end(broken),
                                         [&](const Broken& b) { return b.table == table && b.column == column; });
        ASSERT_NE(found, std::end(broken)) << table << "." << column << ": a CHECK without a case";
        // An amount's CHECK lies inside its range, which is named first.
        const std::string label = [&]() -> std::string {
            for (const ColumnLimit& limit : row_limits()) {
                if (limit.table != table || limit.column != column) continue;
                if (limit.least < limit.most) {
                    return "عدد «" + std::string(limit.label) + "» بیرون از محدوده این برنامه است (" +
                           std::to_string(limit.least) + " تا " + std::to_string(limit.most) + ")";
                }
                return "«" + std::string(limit.label) + "» از مقدارهای این برنامه نیست";
            }
            return "با قاعدههای این برنامه نمیخواند";
        }();
        const std::string want = std::string(kRowsRefusal) + ": " + std::string(record_label(table)) + " ردیف 1: " + label;
        const fs::path backup =
            testing::forged_copy(good, "check.db", std::string("PRAGMA ignore_check_constraints = 1;") + found->change);
        expect_refused_keeping_every_byte(shop, backup, want, table + "." + column);
    }
}

// The chosen file is read through a copy: SQLite's "-shm" and "-wal" never appear beside it, and the
// writes its own log holds are read (and checked) with it.
TEST(RestoreWholeCheck, NothingAppearsBesideTheChosenFile) {
    testing::TempFolder files;
    const fs::path good = testing::make_forgeable_backup(files.path());
    const fs::path work = files.path() / "work.db";
    const fs::path chosen = files.path() / "chosen" / "shop.db";
    fs::create_directories(chosen.parent_path());
    fs::copy_file(good, work);
    {
        Connection conn = Connection::open(work.string());
        conn.execute("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
        conn.execute("INSERT INTO parties(id, name, kind, created_at) VALUES (3, 'In the log', 'customer', 1)");
        // Copied while open, as a program killed mid-work leaves its file: the row is in the log alone.
        for (const char* suffix : {"", "-wal"}) fs::copy_file(work.native() + suffix, chosen.native() + suffix);
    }
    const std::string log_before = testing::read_text_file(chosen.native() + "-wal");

    testing::Shop shop;
    const auto outcome = shop.call("restore_backup", {{"source", chosen.string()}});
    ASSERT_TRUE(outcome.ok) << outcome.error;
    auto restored = shop.connect();
    EXPECT_EQ(scalar(restored, "SELECT name FROM parties WHERE id = 3"), "In the log");
    EXPECT_FALSE(fs::exists(chosen.native() + "-shm"));
    EXPECT_EQ(testing::read_text_file(chosen.native() + "-wal"), log_before);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(shop.folder())) {
        if (entry.path().filename().native().starts_with("chosen-copy-")) left.push_back(entry.path().filename());
    }
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST(RestoreWholeCheck, ARelativeSourcePathIsRefused) {
    testing::Shop shop;
    EXPECT_EQ(shop.call("restore_backup", {{"source", "backups/shop.db"}}).error,
              "مسیر فایل نسخه پشتیبان باید کامل و از ریشه باشد");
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

std::string_view label_of(const std::string& table, const std::string& column) {
    for (const ColumnLimit& limit : row_limits()) {
        if (limit.table == table && limit.column == column) return limit.label;
    }
    return "";
}

// A kilometre column holds what the writers take, 0 to max_kilometres (a next-service kilometre to
// max_next_kilometre); anything past them is refused.
TEST(RestoreWholeCheck, EveryKilometreColumnHoldsTheWritersRange) {
    testing::TempFolder files;
    const fs::path good = testing::make_forgeable_backup(files.path());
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
            const std::string want_error =
                restored ? ""
                         : std::string(kRowsRefusal) + ": " + std::string(record_label(table)) + " ردیف 1: عدد «" +
                               std::string(label_of(table, column)) + "» بیرون از محدوده این برنامه است (0 تا " +
                               std::to_string(most) + ")";
            EXPECT_EQ(outcome.ok, restored) << name;
            EXPECT_EQ(outcome.error, want_error) << name;
        }
    }
}

}  // namespace
}  // namespace kilomark
