// The order of backups survives what the shop's history does not: restores (which put back an older
// history), a clock set wrong, a program installed again over the same backup folder, and a history
// that refuses a backup's row.
#include <gtest/gtest.h>

#include <fstream>

#include "commands/backup/backup_pruning.h"
#include "commands/backup/copy_order.h"
#include "commands/backup/make_backup.h"
#include "commands/backup/restore.h"
#include "shop_steps.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kBackupNow = 1'800'000'000;
using testing::kDay;
constexpr std::int64_t kYear = 365 * kDay;
// A history that takes no row, as a full disk refuses it.
constexpr const char* kRefuseHistoryRows =
    "CREATE TRIGGER refuse_rows BEFORE INSERT ON backup_history BEGIN SELECT RAISE(ABORT, 'disk is full'); END";

std::vector<std::string> backups_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (is_backup_file_name(entry.path().filename().string())) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> newest_seven(const std::vector<std::string>& made) {
    std::vector<std::string> want(made.end() - std::min(made.size(), backup_keep_count), made.end());
    std::sort(want.begin(), want.end());
    return want;
}

// One step of a scenario: a backup at the clock, or (restore > 0) a restore of the restore-th backup
// made (counted from 1) with the clock at that moment.
struct Step {
    std::int64_t clock;
    int restore = 0;
};

// Runs the steps on one shop; after every backup the folder holds the seven made last. With
// `reinstall_after`, a fresh shop (a program installed again, its history empty) takes over from that
// step on, backing up into the same folder.
void expect_newest_seven_kept(const char* name, const std::vector<Step>& steps, std::size_t reinstall_after = 0) {
    testing::TempFolder target;
    std::optional<testing::Shop> shop(std::in_place);
    std::vector<std::string> made;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        if (reinstall_after && n == reinstall_after) shop.emplace();
        const Step& step = steps[n];
        if (step.restore) {
            const fs::path backup = target.path() / made.at(static_cast<std::size_t>(step.restore - 1));
            restore_from_file(shop->database(), backup, [&step] { return step.clock; });
            continue;
        }
        const auto result = make_backup(main_database_of(shop->folder()), target.path(), false, step.clock);
        made.push_back(fs::path(result.destination).filename());
        EXPECT_EQ(backups_in(target.path()), newest_seven(made)) << name << ", after backup " << made.size();
    }
}

TEST(BackupOrder, TheSevenMadeLastSurviveRestores) {
    // Five backups, restore the third, two more, restore the seventh, then more.
    std::vector<Step> steps;
    for (int n = 0; n < 5; ++n) steps.push_back({kBackupNow + n * kDay});
    steps.push_back({kBackupNow + 5 * kDay, 3});
    for (int n = 6; n < 8; ++n) steps.push_back({kBackupNow + n * kDay});
    steps.push_back({kBackupNow + 8 * kDay, 7});
    for (int n = 9; n < 14; ++n) steps.push_back({kBackupNow + n * kDay});
    expect_newest_seven_kept("restores between backups", steps);
}

TEST(BackupOrder, TheSevenMadeLastSurviveAClockAYearAheadAndARestore) {
    // Three backups a year ahead, three with the clock right, one restore (of a backup made a year
    // ahead), then more with the clock right.
    std::vector<Step> steps;
    for (int n = 0; n < 3; ++n) steps.push_back({kBackupNow + kYear + n * kDay});
    for (int n = 0; n < 3; ++n) steps.push_back({kBackupNow + n * kDay});
    steps.push_back({kBackupNow + 3 * kDay, 2});
    for (int n = 4; n < 10; ++n) steps.push_back({kBackupNow + n * kDay});
    expect_newest_seven_kept("a year ahead, then right, then a restore", steps);
}

TEST(BackupOrder, AProgramInstalledAgainContinuesTheFoldersOrder) {
    // Four backups a year ahead by the old installation; the new one, with the clock right and an empty
    // history, goes on in the same folder.
    std::vector<Step> steps;
    for (int n = 0; n < 4; ++n) steps.push_back({kBackupNow + kYear + n * kDay});
    for (int n = 0; n < 7; ++n) steps.push_back({kBackupNow + n * kDay});
    expect_newest_seven_kept("installed again", steps, 4);
}

// A history that refuses a backup's row: the failure is answered, shown on the backup card and the
// home page's alert from memory, and the whole copy keeps its place in the order (a copy without one
// would be the first pruned). A backup recorded later ends the alert.
TEST(BackupOrder, ABackupWhoseHistoryRowIsRefusedKeepsItsPlaceAndIsShown) {
    testing::Shop shop;
    testing::TempFolder target;
    testing::store_backup_destination(shop, target.path().string());
    const Database main = main_database_of(shop.folder());
    std::vector<std::string> made;
    for (int n = 0; n < 3; ++n) made.push_back(fs::path(make_backup(main, target.path(), false, kBackupNow + n * kDay).destination).filename());
    shop.connect().execute(kRefuseHistoryRows);
    const std::string refused_error = "ثبت سابقه پشتیبان ناموفق بود: disk is full";
    const auto outcome = shop.call("run_backup_now");
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, refused_error);
    const auto history = shop.call("list_backup_history").value();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history[0]["success"], false);
    EXPECT_EQ(history[0]["message"], refused_error);
    EXPECT_EQ(shop.call("get_backup_setting").value()["alert"], "پشتیبانگیری ناموفق بود و در سابقه ثبت نشد: " + refused_error);

    // The refused backup's file is a whole backup in the order: six later ones keep it.
    const auto names = backups_in(target.path());
    ASSERT_EQ(names.size(), 4u);
    const std::string refused = *std::ranges::find_if(names, [&](const auto& n) { return std::ranges::find(made, n) == made.end(); });
    EXPECT_TRUE(copies_made_in(target.path()).contains(refused));
    made.push_back(refused);
    shop.connect().execute("DROP TRIGGER refuse_rows");
    for (int n = 4; n < 10; ++n) {
        made.push_back(fs::path(make_backup(main, target.path(), false, kBackupNow - n * kDay).destination).filename());
    }
    EXPECT_EQ(backups_in(target.path()), newest_seven(made));
    EXPECT_EQ(shop.call("get_backup_setting").value()["alert"], nullptr);
    EXPECT_EQ(shop.call("list_backup_history").value()[0]["success"], true);
}

// A failed backup whose failure row the history refuses too is still shown, from memory.
TEST(BackupOrder, AFailureTheHistoryRefusesIsShownFromMemory) {
    testing::Shop shop;
    testing::TempFolder target;
    const fs::path blocked = target.path() / "a file, not a folder";
    std::ofstream(blocked) << "x";
    testing::store_backup_destination(shop, (blocked / "inside").string());
    shop.connect().execute(kRefuseHistoryRows);
    const auto outcome = shop.call("run_backup_now");
    ASSERT_FALSE(outcome.ok);
    const auto history = shop.call("list_backup_history").value();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["success"], false);
    EXPECT_EQ(history[0]["message"], outcome.error);
    EXPECT_EQ(shop.call("get_backup_setting").value()["alert"], "پشتیبانگیری ناموفق بود و در سابقه ثبت نشد: " + outcome.error);
}

}  // namespace
}  // namespace kilomark
