#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>

#include "base/command_error.h"
#include "base/failure_kind.h"
#include "commands/backup/copy_order.h"
#include "commands/backup/database_copy.h"
#include "commands/backup/restore.h"
#include "database_dump.h"
#include "fixture_files.h"
#include "shop_steps.h"
#include "sqlite_cli.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using testing::column;
using testing::scalar;

constexpr const char* kRestoredPrefix = "اطلاعات از نسخه پشتیبان بازیابی شد؛ نسخه ایمنی: ";

// A database file of schema version 10 as an older program left it: the first ten migration files,
// then the versions it recorded and some records.
void build_version_10_file(const fs::path& file) {
    std::vector<fs::path> steps;
    for (const auto& entry : fs::directory_iterator(fs::path(KILOMARK_SOURCE_DIR) / "migrations")) steps.push_back(entry.path());
    std::sort(steps.begin(), steps.end());
    steps.resize(10);
    Connection conn = Connection::open(file.string());
    for (const auto& step : steps) conn.execute(testing::read_text_file(step).c_str());
    testing::run_fixture(conn, "shop_v10.sql");
}

nlohmann::json source_arg(const fs::path& source) { return {{"source", source.string()}}; }

// A backup made by the program of a shop with two parties and a history row of its own.
fs::path make_backup_file(const fs::path& folder) {
    fs::create_directories(folder / "old shop");
    testing::Shop shop(folder / "old shop");
    auto conn = shop.connect();
    conn.execute(
        "INSERT INTO parties(name, kind, created_at) VALUES ('Ali', 'customer', 1), ('Bahman', 'supplier', 1);"
        "UPDATE tarvo_settings SET value='Backed-up garage' WHERE key='tarvo_name';"
        "INSERT INTO tarvo_settings(key, value) VALUES ('sample_open', '1');"
        "INSERT INTO backup_history(destination, created_at, success, message) VALUES ('/earlier.db', 5, 1, 'earlier');");
    testing::store_backup_destination(shop, (folder / "backups").string());
    const auto outcome = shop.call("run_backup_now");
    if (!outcome.ok) throw std::runtime_error(outcome.error);
    return outcome.value()["destination"].get<std::string>();
}

std::vector<fs::path> safety_copies(const testing::Shop& shop) {
    std::vector<fs::path> copies;
    const fs::path folder = shop.folder() / "backups";
    if (!fs::exists(folder)) return copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != kCopyOrderFile) copies.push_back(entry.path());
    }
    return copies;
}

TEST(RestoreBackup, ReplacesTheShopAndKeepsASafetyCopy) {
    testing::TempFolder files;
    const fs::path backup = make_backup_file(files.path());
    testing::Shop shop;
    {
        auto conn = shop.connect();
        conn.execute("INSERT INTO parties(name, kind, created_at) VALUES ('Today', 'customer', 2)");
    }

    const auto outcome = shop.call("restore_backup", source_arg(backup));
    ASSERT_TRUE(outcome.ok) << outcome.error;

    const auto copies = safety_copies(shop);
    ASSERT_EQ(copies.size(), 1u);
    const fs::path safety = copies[0];
    EXPECT_TRUE(safety.filename().string().starts_with("before-restore-"));
    const std::string message = kRestoredPrefix + safety.string();
    EXPECT_EQ(outcome.json, nlohmann::ordered_json({{"success", true}, {"message", message}, {"destination", backup.string()}}).dump());

    auto conn = shop.connect();
    EXPECT_EQ(column(conn, "SELECT name FROM parties ORDER BY id"), (std::vector<std::string>{"Ali", "Bahman"}));
    EXPECT_EQ(scalar(conn, "SELECT value FROM tarvo_settings WHERE key='tarvo_name'"), "Backed-up garage");
    // The backup's own history row, then the restore's row.
    EXPECT_EQ(column(conn, "SELECT message FROM backup_history ORDER BY id"), (std::vector<std::string>{"earlier", message}));
    EXPECT_EQ(scalar(conn, "SELECT destination FROM backup_history ORDER BY id DESC LIMIT 1"), backup.string());
    // The backup was taken while its sample shop was open; the restored shop is what the next start opens.
    EXPECT_EQ(scalar(conn, "SELECT value FROM tarvo_settings WHERE key='sample_open'"), "0");
    EXPECT_EQ(scalar(conn, "PRAGMA journal_mode"), "wal");

    EXPECT_EQ(testing::cli_integrity_check(shop.database().main_file()), "ok");
    EXPECT_EQ(testing::cli_integrity_check(safety), "ok");
    EXPECT_EQ(testing::sqlite3_cli(safety, "SELECT name FROM parties;"), "Today\n") << "the safety copy holds the shop as it was";
}

// The count of wrong passcodes is a setting like any other: a backup made after a wrong code, and after
// a right one that follows it, restores with the count it held.
TEST(RestoreBackup, ABackupMadeAfterAWrongPasscodeRestores) {
    struct Case {
        const char* name;
        std::vector<const char*> codes;  // typed in order after the passcode 123456 is set
        const char* count;               // the count the restored shop holds, before its time
    };
    const Case cases[] = {
        {"one wrong code", {"000000"}, "1 "},
        {"a wrong code, then the right one", {"000000", "123456"}, "0 0"},
    };
    for (const Case& c : cases) {
        testing::Shop shop;
        testing::TempFolder backups;
        testing::store_backup_destination(shop, backups.path().string());
        ASSERT_TRUE(shop.call("set_settings_password", nlohmann::json{{"newPassword", "123456"}}).ok) << c.name;
        for (const char* code : c.codes) ASSERT_TRUE(shop.call("verify_settings_password", nlohmann::json{{"password", code}}).ok);
        const testing::Outcome backup = shop.call("run_backup_now");
        ASSERT_TRUE(backup.ok) << c.name << ": " << backup.error;
        const testing::Outcome restored = shop.call("restore_backup", source_arg(backup.value()["destination"].get<std::string>()));
        ASSERT_TRUE(restored.ok) << c.name << ": " << restored.error;
        EXPECT_EQ(restored.value()["success"], true) << c.name << ": " << restored.json;
        auto conn = shop.connect();
        EXPECT_TRUE(scalar(conn, "SELECT value FROM tarvo_settings WHERE key='settings_password_wrong_codes'").starts_with(c.count))
            << c.name;
    }
}

TEST(RestoreBackup, VersionTenBackupEndsAtTheCurrentSchema) {
    testing::TempFolder files;
    const fs::path backup = files.path() / "old.db";
    build_version_10_file(backup);
    testing::Shop shop;

    const auto outcome = shop.call("restore_backup", source_arg(backup));
    ASSERT_TRUE(outcome.ok) << outcome.error;

    auto conn = shop.connect();
    EXPECT_EQ(scalar(conn, "SELECT group_concat(version) FROM (SELECT version FROM schema_migrations ORDER BY version)"),
              testing::versions_from(1));
    EXPECT_EQ(scalar(conn, "SELECT value FROM tarvo_settings WHERE key='tarvo_name'"), "Old shop");
    EXPECT_EQ(scalar(conn, "SELECT plate || ' ' || model || ' ' || IFNULL(year, 'none') FROM vehicles"), "12ب345-67 Pride none");
    EXPECT_EQ(scalar(conn, "SELECT title || ' ' || deduction || ' ' || next_odometer FROM invoice_items"), "Oil 0 155000");
    EXPECT_EQ(column(conn, "SELECT quantity FROM stock_movements ORDER BY id"), (std::vector<std::string>{"10000", "-2000"}));
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM invoice_drafts"), "0");
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM backup_history"), "2");
    EXPECT_EQ(testing::cli_integrity_check(shop.database().main_file()), "ok");
    EXPECT_EQ(testing::sqlite3_cli(shop.database().main_file(), "PRAGMA foreign_key_check;"), "");

    // The restored file serves the commands of the current schema.
    const auto exported = shop.call("export_records");
    ASSERT_TRUE(exported.ok) << exported.error;
    EXPECT_EQ(exported.value()["invoices"][0]["paidAmount"], 2000);
}

// Each refused file leaves the shop as it was and writes no safety copy.
TEST(RestoreBackup, RefusesFilesThatAreNoUsableBackup) {
    testing::TempFolder files;
    const fs::path good = make_backup_file(files.path());
    const auto copy_of_good = [&](const std::string& name, const std::string& sql) {
        const fs::path file = files.path() / name;
        fs::copy_file(good, file);
        auto conn = Connection::open(file.string());
        conn.execute(sql.c_str());
        return file;
    };
    const auto file_with = [&](const std::string& name, const std::string& content) {
        const fs::path file = files.path() / name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    };
    const fs::path other_program = files.path() / "other.db";
    Connection::open(other_program.string()).execute("CREATE TABLE notes(text TEXT)");

    struct Case {
        const char* name;
        fs::path source;
        std::string want;
    };
    const Case cases[] = {
        {"missing file", files.path() / "missing.db", "فایل نسخه پشتیبان پیدا نشد"},
        {"a folder", files.path(), "فایل نسخه پشتیبان پیدا نشد"},
        // The system reads a name only up to a NUL byte, so it would look at the good backup instead.
        {"a name cut by a NUL byte", good.string() + std::string(1, '\0') + "x", "فایل نسخه پشتیبان پیدا نشد"},
        {"ten bytes", file_with("short.db", "SQLite for"), "فایل انتخابی قابل خواندن نیست"},
        {"a text file", file_with("notes.txt", "these are only some notes"), "فایل انتخابی یک پایگاه داده معتبر نیست"},
        {"another program's database", other_program, "این فایل نسخه پشتیبان این برنامه نیست"},
        {"no version recorded", copy_of_good("empty-versions.db", "DELETE FROM schema_migrations"),
         "این فایل نسخه پشتیبان این برنامه نیست"},
        {"a newer program's backup", copy_of_good("newer.db", "INSERT INTO schema_migrations VALUES (" + std::to_string(newest_schema_version() + 1) + ", 0)"),
         "نسخه پشتیبان از این نسخه برنامه جدیدتر است"},
        {"a table of its version missing", copy_of_good("no-drafts.db", "DROP TABLE invoice_drafts"),
         "این فایل نسخه پشتیبان این برنامه نیست"},
    };
    for (const Case& c : cases) {
        testing::Shop shop;
        {
            auto conn = shop.connect();
            conn.execute("INSERT INTO parties(name, kind, created_at) VALUES ('Today', 'customer', 2)");
        }
        EXPECT_EQ(shop.call("restore_backup", source_arg(c.source)).error, c.want) << c.name;
        auto conn = shop.connect();
        EXPECT_EQ(scalar(conn, "SELECT name FROM parties"), "Today") << c.name;
        EXPECT_EQ(scalar(conn, "SELECT count(*) FROM backup_history"), "0") << c.name;
        EXPECT_TRUE(safety_copies(shop).empty()) << c.name;
    }
}

// A file whose header, tables and versions are fine but whose pages are damaged is refused before the
// shop is touched.
TEST(RestoreBackup, RefusesADamagedBackup) {
    testing::TempFolder files;
    const fs::path good = make_backup_file(files.path());
    const fs::path damaged = files.path() / "damaged.db";
    fs::copy_file(good, damaged);
    {
        auto conn = Connection::open(damaged.string());
        conn.execute(
            "CREATE TABLE filler(text TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
            " INSERT INTO filler SELECT printf('%.1000c', 'x') FROM n;");
    }
    {
        // Overwrite the middle of the filler's last pages; the tables the checks read stay whole.
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(fs::file_size(damaged)) - 3 * 4096 + 100);
        file << std::string(3000, '\xA5');
    }
    testing::Shop shop;
    EXPECT_EQ(shop.call("restore_backup", source_arg(damaged)).error, "فایل نسخه پشتیبان آسیب دیده است");
    EXPECT_TRUE(safety_copies(shop).empty());
}

TEST(RestoreBackup, RefusedWhileTheSampleShopIsOpen) {
    testing::Shop shop;
    shop.database().sample_mode->store(true);
    EXPECT_EQ(shop.call("restore_backup", source_arg(shop.folder() / "missing.db")).error,
              "در حالت اتوسرویس نمونه بازیابی پشتیبان ممکن نیست؛ اول «شروع کار واقعی» را بزنید");
}

// A second restore within the same second keeps its own safety copy, under the next number of that
// second, holding the shop as it was just before it.
TEST(RestoreBackup, SecondRestoreOfTheSameSecondKeepsItsOwnSafetyCopy) {
    testing::TempFolder files;
    const fs::path backup = make_backup_file(files.path());
    testing::Shop shop;
    const Clock fixed = [] { return std::int64_t{1'700'000'000}; };
    restore_from_file(shop.database(), backup, fixed);
    {
        auto conn = shop.connect();
        conn.execute("INSERT INTO parties(name, kind, created_at) VALUES ('After', 'customer', 3)");
    }
    const auto second = restore_from_file(shop.database(), backup, fixed);
    const fs::path safety = shop.folder() / "backups" / "before-restore-2023-11-14_22-13-20-2.db";
    EXPECT_EQ(second.message, kRestoredPrefix + safety.string());
    EXPECT_EQ(testing::cli_integrity_check(safety), "ok");
    EXPECT_EQ(testing::sqlite3_cli(safety, "SELECT name FROM parties ORDER BY id;"), "Ali\nBahman\nAfter\n");
    auto conn = shop.connect();
    EXPECT_EQ(column(conn, "SELECT name FROM parties ORDER BY id"), (std::vector<std::string>{"Ali", "Bahman"}));
}

// Restores made while the clock was wrong: the safety copies of the seven made last survive, whatever
// dates their names carry.
TEST(RestoreBackup, KeepsTheSafetyCopiesOfTheSevenRestoresMadeLast) {
    constexpr std::int64_t now = 1'800'000'000;
    constexpr std::int64_t year = 365 * 86'400;
    const std::vector<std::int64_t> clocks[] = {
        {now + year, now + year + 1, now + year + 2, now + year + 3, now + year + 4, now + year + 5, now + year + 6, now,
         now + 1, now + 2},
        {now, now + 1, now + 2, now + 3, now + 4, now + 5, now + 6, now - year, now - year + 1, now - year + 2},
    };
    testing::TempFolder files;
    const fs::path backup = make_backup_file(files.path());
    for (const auto& clock : clocks) {
        testing::Shop shop;
        std::vector<std::string> made;
        for (const std::int64_t at : clock) {
            const auto result = restore_from_file(shop.database(), backup, [at] { return at; });
            made.push_back(fs::path(result.message.substr(std::string(kRestoredPrefix).size())).filename());
        }
        std::vector<std::string> want(made.end() - 7, made.end());
        std::sort(want.begin(), want.end());
        std::vector<std::string> names;
        for (const auto& copy : safety_copies(shop)) names.push_back(copy.filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, want) << "first clock " << clock.front();
    }
}

// The restored content reaches the shop only once it is complete: a backup the migrations could not
// bring to the current schema (a table in a migration's way) is refused before they run, against the
// schema of its own version, and leaves the shop as it was, with no history row and no safety copy.
TEST(RestoreBackup, ABackupTheMigrationsRefuseLeavesTheShopAsItWas) {
    testing::TempFolder files;
    const fs::path backup = files.path() / "old.db";
    build_version_10_file(backup);
    Connection::open(backup.string()).execute("CREATE TABLE stock_movements_new(id INTEGER)");  // in migration 11's way
    testing::Shop shop;
    {
        auto conn = shop.connect();
        conn.execute("INSERT INTO parties(name, kind, created_at) VALUES ('Today', 'customer', 2)");
    }
    EXPECT_EQ(shop.call("restore_backup", source_arg(backup)).error,
              "ساختار نسخه پشتیبان با ساختار این برنامه یکی نیست: جدول «stock_movements_new» اضافه است");
    auto conn = shop.connect();
    EXPECT_EQ(scalar(conn, "SELECT name FROM parties"), "Today");
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM backup_history"), "0");
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM schema_migrations"), testing::newest_version_text());
    EXPECT_TRUE(safety_copies(shop).empty());
    EXPECT_FALSE(fs::exists(shop.folder() / "restore-staging.db"));
}

// The scratch file in which the restored content is finished: what a killed restore left is removed by
// the next restore, and nothing of it stays after a restore.
TEST(RestoreBackup, LeavesNoScratchFileBehind) {
    testing::TempFolder files;
    const fs::path backup = make_backup_file(files.path());
    testing::Shop shop;
    for (const char* name : {"restore-staging.db", "restore-staging.db-journal", "restore-staging.db-wal"}) {
        std::ofstream(shop.folder() / name) << "left by a killed restore";
    }
    const auto outcome = shop.call("restore_backup", source_arg(backup));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shop.folder())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"backups", "kilomark.db", "kilomark.db-shm", "kilomark.db-wal"}));
    auto conn = shop.connect();
    EXPECT_EQ(column(conn, "SELECT name FROM parties ORDER BY id"), (std::vector<std::string>{"Ali", "Bahman"}));
}

// Another program keeping a write transaction open on the shop: the restore's copy gives up once its
// connection's busy timeout has passed, saying so in Persian, and the shop is as it was.
TEST(RestoreBackup, GivesUpOnAShopAnotherProgramKeepsLocked) {
    testing::TempFolder files;
    const std::string source_file = (files.path() / "source.db").string();
    const std::string shop_file = (files.path() / "shop.db").string();
    Connection source = Connection::open(source_file);
    source.execute("CREATE TABLE t(x); INSERT INTO t VALUES ('restored');");
    Connection shop = Connection::open(shop_file);
    shop.execute("PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES ('kept');");
    Connection other = Connection::open(shop_file);
    other.execute("BEGIN IMMEDIATE; INSERT INTO t VALUES ('other');");
    sqlite3_busy_timeout(shop.handle(), 200);

    auto copy = std::async(std::launch::async, [&] { copy_database(source, shop, 64, std::chrono::milliseconds(1)); });
    const bool ended = copy.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    other.execute("ROLLBACK;");  // lets a copy that still waits finish, so the test ends either way
    ASSERT_TRUE(ended) << "the copy still waited 20 s after the shop's busy timeout of 0.2 s";
    try {
        copy.get();
        FAIL() << "the copy went through a locked shop";
    } catch (const CommandError& error) {
        EXPECT_EQ(explained_failure(error), "بازیابی نسخه پشتیبان ناموفق بود: فایل پایگاه داده در دست برنامه دیگری است؛ "
                                            "آن برنامه را ببندید و دوباره امتحان کنید (پایگاه داده قفل است)");
    }
    EXPECT_EQ(column(shop, "SELECT x FROM t"), (std::vector<std::string>{"kept"}));
}

// A backup whose schema is not exactly a shop's is refused whatever it adds or takes away: a trigger
// there would rewrite every later cash sale. Nothing of the shop changes.
TEST(RestoreBackup, RefusesABackupWhoseSchemaIsNotAShops) {
    testing::TempFolder files;
    const fs::path good = make_backup_file(files.path());
    struct Case {
        const char* name;
        const char* change;
        const char* difference;
    };
    const Case cases[] = {
        {"trigger",
         "CREATE TRIGGER tenth AFTER INSERT ON transactions BEGIN "
         "UPDATE transactions SET amount = NEW.amount / 10 WHERE id = NEW.id; END",
         "تریگر «tenth» اضافه است"},
        {"view", "CREATE VIEW everyone AS SELECT name FROM parties", "نما «everyone» اضافه است"},
        {"extra column", "ALTER TABLE parties ADD COLUMN secret TEXT", "جدول «parties» تغییر کرده است"},
        {"altered check",
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_master SET sql = replace(sql, 'CHECK (kind IN (''sale'', ''purchase''))', 'CHECK (1)')"
         " WHERE name = 'invoices';",
         "جدول «invoices» تغییر کرده است"},
        {"extra table", "CREATE TABLE notes(text TEXT)", "جدول «notes» اضافه است"},
        {"missing index", "DROP INDEX invoices_number_idx", "ایندکس «invoices_number_idx» نیست"},
    };
    for (const Case& c : cases) {
        const fs::path backup = files.path() / (std::string(c.name) + ".db");
        fs::copy_file(good, backup);
        Connection::open(backup.string()).execute(c.change);
        testing::Shop shop;
        {
            auto conn = shop.connect();
            conn.execute("INSERT INTO parties(name, kind, created_at) VALUES ('Today', 'customer', 2)");
        }
        const auto before = [&] {
            auto conn = shop.connect();
            return testing::dump_database(conn);
        }();

        EXPECT_EQ(shop.call("restore_backup", source_arg(backup)).error,
                  std::string("ساختار نسخه پشتیبان با ساختار این برنامه یکی نیست: ") + c.difference)
            << c.name;
        auto conn = shop.connect();
        EXPECT_EQ(testing::dump_database(conn), before) << c.name;
        EXPECT_FALSE(fs::exists(shop.folder() / "restore-staging.db")) << c.name;
    }
}

// A backup of another page size than the shop's: the copy into the shop, which keeps its write-ahead
// log, cannot change the page size, so the content takes the shop's page size on the way. It is restored
// like any other, with one safety copy, and no earlier safety copy goes for it.
TEST(RestoreBackup, RestoresABackupOfAnotherPageSize) {
    testing::TempFolder files;
    const fs::path good = make_backup_file(files.path());
    for (const int page_size : {8192, 512}) {
        const fs::path backup = files.path() / ("pages-" + std::to_string(page_size) + ".db");
        fs::copy_file(good, backup);
        Connection::open(backup.string())
            .execute(("PRAGMA journal_mode = DELETE; PRAGMA page_size = " + std::to_string(page_size) + "; VACUUM;").c_str());
        ASSERT_EQ(testing::sqlite3_cli(backup, "PRAGMA page_size;"), std::to_string(page_size) + "\n");
        testing::Shop shop;
        const fs::path earlier = shop.folder() / "backups" / "before-restore-2001-01-01_00-00-00.db";
        fs::create_directories(earlier.parent_path());
        fs::copy_file(good, earlier);
        {
            auto conn = shop.connect();
            conn.execute("INSERT INTO parties(name, kind, created_at) VALUES ('Today', 'customer', 2)");
        }

        const auto outcome = shop.call("restore_backup", source_arg(backup));
        ASSERT_TRUE(outcome.ok) << page_size << ": " << outcome.error;

        const auto copies = safety_copies(shop);
        ASSERT_EQ(copies.size(), 2u) << page_size;
        EXPECT_TRUE(fs::exists(earlier)) << page_size;
        const fs::path safety = outcome.value()["message"].get<std::string>().substr(std::string(kRestoredPrefix).size());
        EXPECT_EQ(testing::sqlite3_cli(safety, "SELECT name FROM parties;"), "Today\n") << page_size;
        auto conn = shop.connect();
        EXPECT_EQ(column(conn, "SELECT name FROM parties ORDER BY id"), (std::vector<std::string>{"Ali", "Bahman"})) << page_size;
        EXPECT_EQ(scalar(conn, "PRAGMA page_size"), "4096") << page_size;
        EXPECT_EQ(testing::cli_integrity_check(shop.database().main_file()), "ok") << page_size;
    }
}

// Every restore keeps a safety copy; the seven newest are kept, whatever other files lie beside them.
TEST(RestoreBackup, KeepsTheSevenNewestSafetyCopies) {
    testing::TempFolder files;
    const fs::path backup = make_backup_file(files.path());
    testing::Shop shop;
    const fs::path folder = shop.folder() / "backups";
    fs::create_directories(folder);
    std::vector<std::string> old;
    for (int day = 1; day <= 8; ++day) {
        old.push_back("before-restore-2001-01-0" + std::to_string(day) + "_00-00-00.db");
        std::ofstream(folder / old.back()) << "old";
    }
    std::ofstream(folder / "kilomark-2000-01-01_00-00-00.db") << "a backup, not a safety copy";

    const auto outcome = shop.call("restore_backup", source_arg(backup));
    ASSERT_TRUE(outcome.ok) << outcome.error;

    const std::string written = fs::path(outcome.value()["message"].get<std::string>().substr(std::string(kRestoredPrefix).size())).filename();
    std::vector<std::string> want(old.begin() + 2, old.end());
    want.push_back(written);
    want.push_back("kilomark-2000-01-01_00-00-00.db");
    std::sort(want.begin(), want.end());
    std::vector<std::string> names;
    for (const auto& copy : safety_copies(shop)) names.push_back(copy.filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, want);
    EXPECT_EQ(testing::cli_integrity_check(folder / written), "ok");
}

}  // namespace
}  // namespace kilomark
