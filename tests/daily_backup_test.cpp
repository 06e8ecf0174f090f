#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "commands/backup/backup_pruning.h"
#include "commands/backup/backup_stamp.h"
#include "commands/backup/daily_rule.h"
#include "commands/backup/shop_changes.h"
#include "commands/backup/step_hook.h"
#include "dispatch/dispatcher.h"
#include "documents_home.h"
#include "shop_steps.h"
#include "sqlite_cli.h"
#include "start/startup.h"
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

// A cash account saved through the command layer, as the page saves any change.
void change_the_shop(testing::Shop& shop, int n) {
    const auto outcome = shop.call("save_account", nlohmann::json{{"input", {{"name", "till " + std::to_string(n)}, {"kind", "cash"}}}});
    ASSERT_TRUE(outcome.ok) << outcome.error;
}

std::size_t backup_count_in(const fs::path& folder) {
    if (!fs::exists(folder)) return 0;
    return static_cast<std::size_t>(std::ranges::count_if(fs::directory_iterator(folder), [](const auto& entry) {
        return is_backup_file_name(entry.path().filename().string());
    }));
}

// A computer whose clock shows the same moment at every start (a flat clock battery), or an earlier one:
// each start after a change makes a backup, one without a change makes none, and each backup holds the
// changes made before it.
TEST(DailyBackup, EveryStartAfterAChangeBacksUpWhateverTheClockSays) {
    constexpr std::int64_t stuck = 1'700'000'000;
    struct Start {
        std::int64_t clock;
        bool change_before;  // the shop changed in the start before this one
        bool backup;
    };
    const Start starts[] = {
        {stuck, false, true},        // the first start: no backup yet
        {stuck, true, true},         // the same moment again, after a change
        {stuck, false, false},       // nothing changed since
        {stuck, true, true},         //
        {stuck - 3600, true, true},  // the clock an hour before the newest backup
        {stuck, true, true},
    };
    testing::TempFolder data;
    testing::TempFolder target;
    {
        testing::Shop shop(data.path());
        testing::store_backup_destination(shop, target.path().string());
    }
    std::size_t made = 0;
    for (std::size_t n = 0; n < std::size(starts); ++n) {
        testing::Shop shop(data.path());
        run_one_pass(shop, starts[n].clock);
        if (starts[n].backup) ++made;
        EXPECT_EQ(backup_count_in(target.path()), made) << "start " << n;
        auto conn = shop.connect();
        EXPECT_EQ(scalar(conn, "SELECT count(*) FROM backup_history WHERE success=1"), std::to_string(made)) << "start " << n;
        // The day's work after the pass: the next start backs it up.
        if (n + 1 < std::size(starts) && starts[n + 1].change_before) change_the_shop(shop, static_cast<int>(n));
    }
    EXPECT_FALSE(fs::exists(data.path() / kChangedSinceBackupFile)) << "the last change is backed up";
}

// Starts that find the shop changed and cannot back it up are counted: from the second on, the home
// page's alert says so, whatever the clock says; a backup at a later start ends it.
TEST(DailyBackup, StartsWithoutABackupAfterChangesRaiseTheAlert) {
    constexpr std::int64_t stuck = 1'700'000'000;
    testing::TempFolder data;
    testing::TempFolder target;
    const fs::path blocked = target.path() / "a file, not a folder";
    std::ofstream(blocked) << "x";
    const auto alert = [&](testing::Shop& shop) { return shop.call("get_backup_setting").value()["alert"]; };
    {
        testing::Shop shop(data.path());
        testing::store_backup_destination(shop, (blocked / "inside").string());
        change_the_shop(shop, 0);
    }
    const nlohmann::json want_alerts[] = {nullptr, nullptr, "اطلاعات برنامه در 3 اجرای اخیر تغییر کرده و پشتیبان جدیدی ساخته نشده است",
                                          "اطلاعات برنامه در 4 اجرای اخیر تغییر کرده و پشتیبان جدیدی ساخته نشده است"};
    for (std::size_t n = 0; n < std::size(want_alerts); ++n) {
        testing::Shop shop(data.path());
        EXPECT_EQ(alert(shop), want_alerts[n]) << "start " << n;
        run_one_pass(shop, stuck);
    }
    testing::Shop shop(data.path());
    testing::store_backup_destination(shop, target.path().string());
    run_one_pass(shop, stuck);
    EXPECT_EQ(backup_count_in(target.path()), 1u);
    EXPECT_EQ(alert(shop), nullptr);
}

// The step at which the child below is killed.
const char* kill_at_step = nullptr;
void kill_at(const char* step) {
    if (std::strcmp(step, kill_at_step) == 0) _exit(9);
}

// A backup killed at any step leaves the shop marked as changed: the next start backs up the change even
// though the clock says the day's backup is made.
TEST(DailyBackup, ABackupKilledAtAnyStepLeavesTheChangeToTheNextStart) {
    constexpr std::int64_t now = 1'700'000'000;
    for (const char* step : {"copy-written", "copy-synced", "copy-named", "pruned"}) {
        testing::TempFolder data;
        testing::TempFolder target;
        {
            testing::Shop shop(data.path());
            testing::store_backup_destination(shop, target.path().string());
            run_one_pass(shop, now);  // the day's backup
            change_the_shop(shop, 1);
        }
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            testing::Shop shop(data.path());
            kill_at_step = step;
            set_step_hook(kill_at);
            shop.call("run_backup_now");
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << step << ": the backup was not killed there";

        remove_leftovers_of_killed_runs(data.path());  // as the next start does
        testing::Shop shop(data.path());
        const std::size_t before = backup_count_in(target.path());
        run_one_pass(shop, now + 60);
        EXPECT_EQ(backup_count_in(target.path()), before + 1) << step << ": the change made before the kill is not backed up";
        EXPECT_FALSE(shop_changed_since_backup(data.path())) << step;
    }
}

// A setting saved (the shop's name on its invoices, the passcode, a wrong code's count, the sample shop's
// choice...) is a change the next start backs up whatever the clock says, as a record saved is. Every
// command the table says changes a setting has a case here.
TEST(DailyBackup, EverySettingSavedMarksTheShopForTheNextBackup) {
    testing::TempFolder target;
    const std::map<std::string, nlohmann::json> cases = {
        {"set_tarvo_name", {{"name", "تعمیرگاه امید"}}},
        {"set_invoice_details", {{"phone", "02155551234"}, {"address", "خیابان آزادی"}, {"note", "سپاس"}}},
        {"set_currency_unit", {{"unit", "toman"}}},
        {"finish_setup", nlohmann::json::object()},
        {"set_backup_destination", {{"destination", target.path().string()}}},
        {"set_settings_password", {{"newPassword", "246813"}}},
        {"verify_settings_password", {{"password", "246813"}}},
        {"open_sample", {{"fresh", true}}},
        {"leave_sample", nlohmann::json::object()},
    };
    std::set<std::string> in_table;
    for (const CommandEntry& entry : command_table()) {
        if (entry.changes == Changes::settings) in_table.emplace(entry.name);
    }
    std::set<std::string> in_cases;
    for (const auto& [name, args] : cases) in_cases.insert(name);
    EXPECT_EQ(in_cases, in_table) << "a command that changes a setting without a case here, or the reverse";

    for (const auto& [name, args] : cases) {
        testing::Shop shop;
        clear_change_mark(shop.folder());
        const auto outcome = shop.call(name, args);
        ASSERT_TRUE(outcome.ok) << name << ": " << outcome.error;
        EXPECT_TRUE(shop_changed_since_backup(shop.folder())) << name;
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
