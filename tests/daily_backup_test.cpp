#include <gtest/gtest.h>

#include <fstream>

#include "commands/backup/backup_stamp.h"
#include "commands/backup/daily_rule.h"
#include "documents_home.h"
#include "shop_steps.h"
#include "sqlite_cli.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using testing::scalar;

// Runs the daily thread's body for one pass at `now`, with waits that take no time.
std::vector<std::chrono::seconds> run_one_pass(testing::Shop& shop, std::int64_t now) {
    std::vector<std::chrono::seconds> waits;
    run_daily_backup([&] { return shop.app.database(); },
                     [&](std::chrono::seconds time) {
                         waits.push_back(time);
                         return waits.size() < 2;
                     },
                     [now] { return now; });
    return waits;
}

TEST(DailyBackup, DueADayAfterTheNewestSuccessfulBackup) {
    constexpr std::int64_t last = 1'000'000;
    struct Case {
        const char* name;
        const char* history;  // rows of backup_history before the pass
        std::int64_t now;
        bool backup;
    };
    const Case cases[] = {
        {"one second short of a day", "(1000000, 1)", last + 86399, false},
        {"a day to the second", "(1000000, 1)", last + 86400, true},
        {"a failed row does not count", "(1000000, 1), (1050000, 0)", last + 86400, true},
        {"a manual backup or a restore postpones it", "(1000000, 1), (1050000, 1)", last + 86400, false},
        // Only rows dated up to now count: a backup made while the clock ran ahead holds nothing back.
        {"the only row lies in the future (clock set back)", "(1000000, 1)", last - 5000, true},
        {"a row a year ahead beside a day-old one", "(1000000, 1), (1031536000, 1)", last + 86400, true},
        {"a row a year ahead beside a fresh one", "(1000000, 1), (1031536000, 1)", last + 5000, false},
        {"empty history: the first pass backs up", "", 1'700'000'000, true},
    };
    for (const Case& c : cases) {
        testing::Shop shop;
        testing::TempFolder target;
        testing::store_backup_destination(shop, " " + target.path().string() + " ");  // used trimmed
        {
            auto conn = shop.connect();
            if (*c.history) {
                conn.execute((std::string("INSERT INTO backup_history(created_at, success, destination, message) "
                                          "SELECT column1, column2, '', '' FROM (VALUES ") + c.history + ")").c_str());
            }
        }
        const auto waits = run_one_pass(shop, c.now);
        EXPECT_EQ(waits, (std::vector<std::chrono::seconds>{std::chrono::seconds(60), std::chrono::seconds(3600)})) << c.name;

        const fs::path file = target.path() / ("kilomark-" + format_backup_stamp(c.now) + ".db");
        EXPECT_EQ(fs::exists(file), c.backup) << c.name;
        auto conn = shop.connect();
        const auto rows = scalar(conn, "SELECT count(*) FROM backup_history WHERE created_at=" + std::to_string(c.now));
        EXPECT_EQ(rows, c.backup ? "1" : "0") << c.name;
        if (c.backup) {
            EXPECT_EQ(scalar(conn, "SELECT message FROM backup_history WHERE created_at=" + std::to_string(c.now)),
                      "پشتیبانگیری خودکار روزانه با موفقیت انجام شد")
                << c.name;
            EXPECT_EQ(testing::cli_integrity_check(file), "ok") << c.name;
        }
    }
}

TEST(DailyBackup, BacksUpTheMainFileWhileTheSampleShopIsOpen) {
    testing::Shop shop;
    testing::TempFolder target;
    testing::store_backup_destination(shop, target.path().string());
    testing::open_sample_shop(shop);

    run_one_pass(shop, 1'700'000'000);
    EXPECT_EQ(testing::history_rows(shop.database().main_file()), "1");
    EXPECT_EQ(testing::history_rows(shop.database().sample_file()), "0");
}

TEST(DailyBackup, AFailedBackupStaysDueAndTheThreadGoesOn) {
    testing::Shop shop;
    testing::TempFolder target;
    const fs::path blocked = target.path() / "not a folder";
    std::ofstream(blocked) << "x";
    testing::store_backup_destination(shop, (blocked / "inside").string());
    int passes = 0;
    run_daily_backup([&] {
        ++passes;
        return shop.app.database();
    },
                     [&](std::chrono::seconds) { return passes < 3; }, [] { return std::int64_t{1'700'000'000}; });
    EXPECT_EQ(passes, 3) << "every hourly pass tries again";
    // Each failed pass leaves a failed row for the backup card; none counts as a backup.
    auto conn = shop.connect();
    EXPECT_EQ(testing::column(conn, "SELECT success FROM backup_history"), (std::vector<std::string>{"0", "0", "0"}));
}

// With no folder stored the daily backup goes into the "Kilomark Backups" folder in Documents; with no
// Documents folder either it makes no backup at all (where a backup on request uses the data folder).
TEST(DailyBackup, WithoutAStoredFolderUsesDocumentsOrNothing) {
    for (const bool has_home : {true, false}) {
        testing::TempFolder home;
        const fs::path home_path = has_home ? home.path() : fs::path();
        testing::DocumentsHome documents(home_path);
        if (!testing::DocumentsHome::follows_home(home_path)) GTEST_SKIP() << "the desktop names its own Documents folder";
        testing::Shop shop;
        testing::store_backup_destination(shop, "  ");
        run_one_pass(shop, 1'700'000'000);

        const fs::path file = home.path() / "Documents" / "Kilomark Backups" / "kilomark-2023-11-14_22-13-20.db";
        EXPECT_EQ(fs::exists(file), has_home) << has_home;
        EXPECT_EQ(testing::history_rows(shop.database().main_file()), has_home ? "1" : "0") << has_home;
        EXPECT_FALSE(fs::exists(shop.folder() / "backups")) << has_home;
        if (has_home) EXPECT_EQ(testing::cli_integrity_check(file), "ok");
    }
}

}  // namespace
}  // namespace kilomark
