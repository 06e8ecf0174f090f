// Opening, reopening, rebuilding and leaving the sample shop, called as the interface calls them, with
// the sample flag, `sample_open` and the files checked at each step.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "commands/sample/sample_build.h"
#include "database_dump.h"
#include "fixture_files.h"
#include "forged_shop_files.h"
#include "older_versions.h"
#include "sqlite_cli.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::scalar;
using testing::Shop;

constexpr const char* kSampleName = "اتوسرویس آوا (نمونه)";

using testing::answer;

std::string status(Shop& shop) { return answer(shop, "get_sample_status"); }

std::string main_setting(Shop& shop, const char* key) {
    auto conn = shop.connect();
    return scalar(conn, std::string("SELECT value FROM tarvo_settings WHERE key='") + key + "'");
}

std::string sample_scalar(Shop& shop, const std::string& sql) {
    auto conn = open_connection(shop.database().sample_file());
    return scalar(conn, sql);
}

bool file_present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The real shop's records and settings, without the two keys the sample shop's choice writes.
std::string real_shop(Shop& shop) {
    auto conn = shop.connect();
    std::string dump = testing::dump_database(conn);
    std::string kept;
    std::size_t start = 0;
    while (start < dump.size()) {
        const std::size_t end = dump.find('\n', start);
        const std::string line = dump.substr(start, end - start + 1);
        if (line.find("key='sample_open'") == std::string::npos && line.find("key='welcome_done'") == std::string::npos) {
            kept += line;
        }
        start = end + 1;
    }
    return kept;
}

TEST(SampleShop, OpenRebuildReopenAndLeave) {
    Shop shop;
    {
        auto conn = shop.connect();
        conn.execute("INSERT INTO parties(name, kind, created_at) VALUES ('مشتری واقعی', 'customer', 1);"
                     "UPDATE tarvo_settings SET value='گاراژ رضا' WHERE key='tarvo_name';");
    }
    const std::string real_before = real_shop(shop);
    EXPECT_EQ(status(shop), R"({"active":false,"exists":false,"welcomeDue":false})");

    // Open: built, swapped in, chosen.
    ASSERT_EQ(answer(shop, "open_sample", {{"fresh", true}}), "null");
    EXPECT_TRUE(shop.database().sample_active());
    EXPECT_EQ(main_setting(shop, "sample_open"), "1");
    EXPECT_EQ(main_setting(shop, "welcome_done"), "1");
    EXPECT_EQ(shop.shell.title(), kSampleName);
    EXPECT_EQ(status(shop), R"({"active":true,"exists":true,"welcomeDue":false})");
    for (const char* leftover : {"sample-building.db", "sample-building.db-wal", "sample-building.db-shm"}) {
        EXPECT_FALSE(file_present(shop.folder() / leftover)) << leftover;
    }
    EXPECT_EQ(answer(shop, "get_tarvo_data"),
              R"j({"tarvoName":"اتوسرویس آوا (نمونه)","shopPhone":"021 6604 2112","shopAddress":"تهران، خیابان آزادی، نبش کوچه بهار، پلاک 112","invoiceNote":"لطفاً برای سرویس بعدی، در کیلومتر نوشتهشده روی فاکتور مراجعه کنید. اجرت پس از انجام کار برگشت داده نمیشود.","currencyUnit":"toman","setupDone":true})j");

    // A record the user adds to the sample shop, and the file taken back to the version before the
    // migration that made the drafts' table: every later migration is undone, whichever they are.
    const std::uint64_t before_drafts = testing::version_before_migration_with("CREATE TABLE invoice_drafts");
    {
        auto conn = open_connection(shop.database().sample_file());
        conn.execute("INSERT INTO accounts(name, kind, created_at) VALUES ('صندوق دوم', 'cash', 5);");
    }
    testing::take_back_to_version(shop.database().sample_file(), before_drafts);
    ASSERT_EQ(answer(shop, "open_sample", {{"fresh", false}}), "null")
        << "reopening the sample file of version " << before_drafts << " and migrating it";
    EXPECT_EQ(sample_scalar(shop, "SELECT count(*) FROM accounts WHERE name='صندوق دوم'"), "1");
    EXPECT_EQ(sample_scalar(shop, "SELECT count(*) FROM schema_migrations"), testing::newest_version_text());
    EXPECT_EQ(sample_scalar(shop, "SELECT count(*) FROM sqlite_master WHERE name='invoice_drafts'"), "1");
    EXPECT_TRUE(shop.database().sample_active());

    // Rebuilt from nothing while the sample shop is open.
    ASSERT_EQ(answer(shop, "open_sample", {{"fresh", true}}), "null");
    EXPECT_EQ(sample_scalar(shop, "SELECT count(*) FROM accounts WHERE name='صندوق دوم'"), "0");
    EXPECT_TRUE(shop.database().sample_active());
    EXPECT_EQ(main_setting(shop, "sample_open"), "1");

    // Leave: the real shop again, the sample file kept.
    ASSERT_EQ(answer(shop, "leave_sample"), "null");
    EXPECT_FALSE(shop.database().sample_active());
    EXPECT_EQ(main_setting(shop, "sample_open"), "0");
    EXPECT_EQ(main_setting(shop, "welcome_done"), "1");
    EXPECT_EQ(shop.shell.title(), "گاراژ رضا");
    EXPECT_EQ(status(shop), R"({"active":false,"exists":true,"welcomeDue":false})");

    // Back in with fresh false: the kept file is reopened.
    {
        auto conn = open_connection(shop.database().sample_file());
        conn.execute("INSERT INTO accounts(name, kind, created_at) VALUES ('حساب نگهداشته', 'bank', 5);");
    }
    ASSERT_EQ(answer(shop, "open_sample", {{"fresh", false}}), "null");
    EXPECT_EQ(sample_scalar(shop, "SELECT count(*) FROM accounts WHERE kind='bank' AND created_at=5"), "1");
    ASSERT_EQ(answer(shop, "leave_sample"), "null");

    EXPECT_EQ(real_shop(shop), real_before);
}

// A wrong passcode typed while the sample shop is open is counted in the sample shop's own file, which
// opens again after it.
TEST(SampleShop, ReopensAfterAWrongPasscodeTypedInIt) {
    Shop shop;
    ASSERT_EQ(answer(shop, "open_sample", json{{"fresh", true}}), "null");
    ASSERT_EQ(answer(shop, "set_settings_password", json{{"newPassword", "123456"}}), "null");
    ASSERT_EQ(answer(shop, "verify_settings_password", json{{"password", "000000"}}), "false");
    EXPECT_TRUE(sample_scalar(shop, "SELECT value FROM tarvo_settings WHERE key='settings_password_wrong_codes'").starts_with("1 "));
    ASSERT_EQ(answer(shop, "leave_sample"), "null");
    EXPECT_EQ(answer(shop, "open_sample", json{{"fresh", false}}), "null");
    EXPECT_TRUE(shop.database().sample_active());
}

TEST(SampleShop, LeavingWithoutASampleFileRecordsTheChoice) {
    Shop shop;
    EXPECT_EQ(answer(shop, "leave_sample"), "null");
    EXPECT_EQ(main_setting(shop, "sample_open"), "0");
    EXPECT_EQ(main_setting(shop, "welcome_done"), "1");
    EXPECT_EQ(shop.shell.title(), "کیلومارک");
    EXPECT_EQ(status(shop), R"({"active":false,"exists":false,"welcomeDue":false})");
}

TEST(SampleShop, ReopenWithoutAFileBuildsOne) {
    Shop shop;
    fs::create_directory(shop.folder() / "sample.db");  // a folder is no sample file
    EXPECT_EQ(status(shop), R"({"active":false,"exists":false,"welcomeDue":true})");
    ASSERT_EQ(answer(shop, "open_sample", {{"fresh", false}}), "null");
    EXPECT_TRUE(fs::is_regular_file(shop.folder() / "sample.db"));
    EXPECT_EQ(sample_scalar(shop, "SELECT value FROM tarvo_settings WHERE key='tarvo_name'"), kSampleName);
}

TEST(SampleShop, LeftoversOfABrokenBuildAreDeletedFirst) {
    Shop shop;
    for (const char* name : {"sample-building.db", "sample-building.db-wal", "sample-building.db-shm"}) {
        write_file(shop.folder() / name, "not a database");
    }
    ASSERT_EQ(answer(shop, "open_sample", {{"fresh", true}}), "null");
    for (const char* name : {"sample-building.db", "sample-building.db-wal", "sample-building.db-shm"}) {
        EXPECT_FALSE(file_present(shop.folder() / name)) << name;
    }
    EXPECT_EQ(sample_scalar(shop, "SELECT value FROM tarvo_settings WHERE key='setup_done'"), "1");
}

TEST(SampleShop, AFileHeldForAMomentIsDeletedOnALaterAttempt) {
    Shop shop;
    const fs::path held = shop.folder() / "sample-building.db";
    fs::create_directory(held);  // cannot be deleted while something is inside
    write_file(held / "inside", "x");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        fs::remove(held / "inside");
    });
    EXPECT_EQ(answer(shop, "open_sample", {{"fresh", true}}), "null");
    release.join();
    EXPECT_TRUE(shop.database().sample_active());
}

TEST(SampleShop, AFailedBuildNeitherRaisesTheFlagNorRecordsTheChoice) {
    Shop shop;
    const fs::path held = shop.folder() / "sample-building.db";
    fs::create_directory(held);
    write_file(held / "inside", "x");
    EXPECT_EQ(answer(shop, "open_sample", {{"fresh", true}}),
              "error: پاک کردن اتوسرویس نمونه قبلی ناموفق بود: Directory not empty");
    EXPECT_FALSE(shop.database().sample_active());
    EXPECT_EQ(main_setting(shop, "sample_open"), "");
    EXPECT_EQ(main_setting(shop, "welcome_done"), "");
    EXPECT_EQ(shop.shell.title(), "");
    EXPECT_FALSE(file_present(shop.folder() / "sample.db"));
}

// A sample file that carries more than a shop's schema (put there from outside) is not reopened.
TEST(SampleShop, ReopeningAFileWithAForeignSchemaIsRefused) {
    Shop shop;
    prepare_database_file(shop.database().sample_file());
    open_connection(shop.database().sample_file()).execute("CREATE VIEW everyone AS SELECT name FROM parties");
    EXPECT_EQ(answer(shop, "open_sample", {{"fresh", false}}),
              "error: ساختار اتوسرویس نمونه با ساختار این برنامه یکی نیست: نما «everyone» اضافه است");
    EXPECT_FALSE(shop.database().sample_active());
    EXPECT_EQ(main_setting(shop, "sample_open"), "");
    EXPECT_EQ(sample_scalar(shop, "SELECT count(*) FROM sqlite_master WHERE name = 'everyone'"), "1");
}

// An old sample file is held to the schema of its own version before the migrations bring it up: its
// trigger never runs, and the file stays as it was.
TEST(SampleShop, AnOldFileWithATriggerIsRefusedBeforeAnyMigration) {
    Shop shop;
    const fs::path sample = shop.database().sample_file();
    testing::write_version_two_shop_with_a_trigger(sample);
    const std::string before = testing::read_text_file(sample);
    EXPECT_EQ(answer(shop, "open_sample", {{"fresh", false}}),
              std::string("error: ساختار اتوسرویس نمونه با ساختار این برنامه یکی نیست: ") + testing::kVersionTwoTrigger);
    EXPECT_FALSE(shop.database().sample_active());
    EXPECT_EQ(testing::read_text_file(sample), before);
}

// A sample file changed from outside in any way a file the program writes never is (its schema, its
// indexes, a reference or a row) is not reopened.
TEST(SampleShop, ReopeningAForgedFileIsRefused) {
    for (const auto& forged : testing::forged_shop_files()) {
        Shop shop;
        const fs::path sample = shop.database().sample_file();
        prepare_database_file(sample);
        {
            auto conn = open_connection(sample);
            testing::add_forgeable_records(conn);
        }
        Connection::open(sample.string()).execute(forged.change);
        EXPECT_EQ(answer(shop, "open_sample", {{"fresh", false}}),
                  "error: " + testing::refusal_of(forged, "ساختار اتوسرویس نمونه با ساختار این برنامه یکی نیست",
                                                  "فایل اتوسرویس نمونه آسیب دیده است", "اتوسرویس نمونه ردیف نامعتبر دارد"))
            << forged.name;
        EXPECT_FALSE(shop.database().sample_active()) << forged.name;
        EXPECT_EQ(main_setting(shop, "sample_open"), "") << forged.name;
    }
}

TEST(SampleShop, ArgumentFresh) {
    Shop shop;
    EXPECT_EQ(answer(shop, "open_sample"),
              "error: invalid args `fresh` for command `open_sample`: command open_sample missing required key fresh");
    EXPECT_EQ(answer(shop, "open_sample", {{"fresh", 1}}).rfind("error: invalid args `fresh` for command `open_sample`: ", 0), 0u);
    EXPECT_FALSE(file_present(shop.folder() / "sample.db"));
}

TEST(SampleShop, WelcomeDue) {
    struct Case {
        const char* name;
        const char* setup_sql;
        bool want;
    };
    const Case cases[] = {
        {"only the starter accounts and categories", "", true},
        {"welcome chosen", "INSERT INTO tarvo_settings VALUES ('welcome_done', '1')", false},
        {"welcome stored as true", "INSERT INTO tarvo_settings VALUES ('welcome_done', 'true')", true},
        {"welcome stored with a blank", "INSERT INTO tarvo_settings VALUES ('welcome_done', ' 1')", true},
        {"setup finished", "INSERT INTO tarvo_settings VALUES ('setup_done', '1')", false},
        {"one party", "INSERT INTO parties(name, kind, created_at) VALUES ('الف', 'customer', 1)", false},
        {"one product", "INSERT INTO products(name, created_at) VALUES ('ب', 1)", false},
        {"an extra account is no shop record", "INSERT INTO accounts(name, kind, created_at) VALUES ('ج', 'cash', 1)", true},
        {"records unreadable", "DROP TABLE cheques", false},
    };
    for (const Case& c : cases) {
        Shop shop;
        {
            auto conn = shop.connect();
            conn.execute(c.setup_sql);
        }
        const std::string want = std::string(R"({"active":false,"exists":false,"welcomeDue":)") + (c.want ? "true" : "false") + "}";
        EXPECT_EQ(status(shop), want) << c.name;
    }
}

TEST(SampleShop, SetupIsReadFromTheRealShopWhileTheSampleIsOpen) {
    Shop shop;
    ASSERT_EQ(answer(shop, "open_sample", {{"fresh", true}}), "null");
    {
        auto conn = shop.connect();
        conn.execute("DELETE FROM tarvo_settings WHERE key='welcome_done'");
    }
    EXPECT_EQ(status(shop), R"({"active":true,"exists":true,"welcomeDue":true})");
}

// While a fresh sample shop replaces the one in use, a command that starts goes nowhere near the real
// shop: it still works on the old sample file, which stays in place until the new one replaces it in one
// step; it never reads or writes "kilomark.db".
TEST(SampleSwap, CommandsDuringTheSwapStayOffTheRealShop) {
    Shop shop;
    ASSERT_EQ(answer(shop, "open_sample", {{"fresh", true}}), "null");
    const std::string real_before = real_shop(shop);
    const fs::path sample = shop.database().sample_file();
    const fs::path building = shop.folder() / "sample-building.db";
    prepare_database_file(building);
    {
        auto conn = open_connection(building);
        conn.execute("UPDATE tarvo_settings SET value='نمونه تازه' WHERE key='tarvo_name'");
    }
    std::vector<std::string> during;
    swap_in_sample_file(building, sample, shop.database().sample_mode, [&](const fs::path& from, const fs::path& to) {
        during.push_back(answer(shop, "set_tarvo_name", {{"name", "نام اشتباه"}}));
        during.push_back(answer(shop, "get_tarvo_data"));
        rename_sample_database(from, to);
    });
    EXPECT_EQ(during[0].rfind("error: ", 0), std::string::npos) << during[0];
    EXPECT_NE(during[1].find("نام اشتباه"), std::string::npos) << during[1];
    EXPECT_EQ(real_shop(shop), real_before);
    EXPECT_TRUE(shop.database().sample_active());
    EXPECT_EQ(sample_scalar(shop, "SELECT value FROM tarvo_settings WHERE key='tarvo_name'"), "نمونه تازه");
    EXPECT_FALSE(file_present(shop.folder() / "sample-building.db-wal"));
}

// The new file replaces the old one in one rename, so a failed rename (or a kill at any moment) leaves
// the old sample shop whole in its place and the flag as it was.
TEST(SampleSwap, AFailedRenameKeepsTheOldSampleShop) {
    for (const bool open_before : {true, false}) {
        Shop shop;
        ASSERT_EQ(answer(shop, "open_sample", {{"fresh", true}}), "null");
        if (!open_before) ASSERT_EQ(answer(shop, "leave_sample"), "null");
        const fs::path sample = shop.database().sample_file();
        const fs::path missing_building = shop.folder() / "sample-building.db";
        try {
            swap_in_sample_file(missing_building, sample, shop.database().sample_mode);
            ADD_FAILURE() << "the swap of a missing file succeeded";
        } catch (const CommandError& e) {
            EXPECT_EQ(std::string(e.what()), "ذخیره اتوسرویس نمونه ناموفق بود: No such file or directory");
        }
        EXPECT_EQ(sample_scalar(shop, "SELECT value FROM tarvo_settings WHERE key='tarvo_name'"), kSampleName);
        EXPECT_EQ(testing::cli_integrity_check(sample), "ok");
        EXPECT_EQ(shop.database().sample_active(), open_before);
        EXPECT_EQ(status(shop), std::string(R"({"active":)") + (open_before ? "true" : "false") +
                                    R"(,"exists":true,"welcomeDue":false})");
    }
}

// A write-ahead log that a killed session left beside the old "sample.db" belongs to the old file; it is
// folded in and deleted before the rename, never read as the new file's log.
TEST(SampleSwap, TheOldFilesLogNeverReachesTheNewFile) {
    Shop shop;
    ASSERT_EQ(answer(shop, "open_sample", {{"fresh", true}}), "null");
    const fs::path sample = shop.database().sample_file();
    const fs::path kept_log = shop.folder() / "kept-log";
    {
        auto conn = open_connection(sample);
        conn.execute(
            "PRAGMA wal_autocheckpoint = 0; DELETE FROM tarvo_settings WHERE key='setup_done';"
            "UPDATE tarvo_settings SET value='old' WHERE key='tarvo_name';");
        fs::copy_file(shop.folder() / "sample.db-wal", kept_log);
    }
    fs::copy_file(kept_log, shop.folder() / "sample.db-wal");  // as a killed session leaves it

    ASSERT_EQ(answer(shop, "open_sample", {{"fresh", true}}), "null");
    EXPECT_EQ(testing::cli_integrity_check(sample), "ok");
    EXPECT_EQ(sample_scalar(shop, "SELECT value FROM tarvo_settings WHERE key='setup_done'"), "1");
    EXPECT_EQ(sample_scalar(shop, "SELECT value FROM tarvo_settings WHERE key='tarvo_name'"), kSampleName);
}

}  // namespace
}  // namespace kilomark
