#include <gtest/gtest.h>

#include <fstream>

#include "commands/backup/backup_destination.h"
#include "commands/backup/backup_pruning.h"
#include "commands/backup/backup_stamp.h"
#include "commands/backup/copy_order.h"
#include "commands/backup/make_backup.h"
#include "commands/backup/restore.h"
#include "commands/backup/step_hook.h"
#include "commands/backup/whole_copy.h"
#include "documents_home.h"
#include "shop_steps.h"
#include "sqlite_cli.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using testing::column;
using testing::scalar;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != kCopyOrderFile) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A save issued from inside the copy, at its first step: with no wait allowed, a lock held by the
// backup fails it at once instead of letting it queue.
struct SaveDuringCopy {
    fs::path main_file;
    std::string outcome;  // "saved", or the save's failure
} save_during_copy;

void save_while_copying(const char* step) {
    if (std::string_view(step) != "backup-copy-step" || !save_during_copy.outcome.empty()) return;
    try {
        Connection conn = open_connection(save_during_copy.main_file);
        conn.execute("PRAGMA busy_timeout = 0");
        conn.execute("INSERT INTO parties(name, kind, created_at) VALUES ('During the backup', 'customer', 1)");
        save_during_copy.outcome = "saved";
    } catch (const std::exception& e) {
        save_during_copy.outcome = e.what();
    }
}

TEST(BackupStamp, UtcDateAndTime) {
    struct Case {
        std::int64_t t;
        const char* want;
    };
    const Case cases[] = {
        {0, "1970-01-01_00-00-00"},          {-1, "1969-12-31_23-59-59"},
        {951782400, "2000-02-29_00-00-00"},  {1709967900, "2024-03-09_07-05-00"},
        {253402300799, "9999-12-31_23-59-59"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_backup_stamp(c.t), c.want) << c.t;
}

TEST(BackupNames, WhatPruningCounts) {
    struct Case {
        const char* name;
        bool counted;
    };
    const Case cases[] = {
        {"kilomark-2024-03-09_07-05-00.db", true},
        {"kilomark-2024-13-99_99-99-99.db", true},  // digit values are not checked
        {"kilomark-2024-03-09_07-05-00.DB", false},
        {"Kilomark-2024-03-09_07-05-00.db", false},
        {"kilomark-2024-03-09_07-05-0.db", false},
        {"kilomark-2024-03-09_07-05-00.db.bak", false},
        {"kilomark-2024-03-09-07-05-00.db", false},
        {"before-restore-2024-03-09_07-05-00.db", false},
        {"kilomark-2024-03-09_07-05-00", false},
        {"kilomark-2024-03-09_07-05-00-2.db", true},  // the second backup of that second
        {"kilomark-2024-03-09_07-05-00-12.db", true},
        {"kilomark-2024-03-09_07-05-00-.db", false},
        {"kilomark-2024-03-09_07-05-00-x.db", false},
        {"kilomark-2024-03-09_07-05-00_2.db", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_backup_file_name(c.name), c.counted) << c.name;
}

TEST(RunBackupNow, CopiesTheMainFileIntoTheStoredFolder) {
    testing::Shop shop;
    testing::TempFolder target;
    const fs::path folder = target.path() / "nested" / "Kilomark Backups";  // created with its parents
    testing::store_backup_destination(shop, "  " + folder.string() + "\t");                // used trimmed
    {
        auto conn = shop.connect();
        conn.execute("UPDATE tarvo_settings SET value='Garage' WHERE key='tarvo_name'");
    }

    const auto outcome = shop.call("run_backup_now");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    auto conn = shop.connect();
    const auto created_at = std::stoll(scalar(conn, "SELECT created_at FROM backup_history"));
    const fs::path file = folder / ("kilomark-" + format_backup_stamp(created_at) + ".db");
    EXPECT_EQ(outcome.json, nlohmann::ordered_json({{"success", true},
                                                     {"message", "نسخه پشتیبان با موفقیت ساخته شد"},
                                                     {"destination", file.string()}})
                                .dump());
    EXPECT_EQ(column(conn, "SELECT destination || '|' || success || '|' || message FROM backup_history"),
              std::vector<std::string>{file.string() + "|1|نسخه پشتیبان با موفقیت ساخته شد"});

    EXPECT_EQ(testing::cli_integrity_check(file), "ok");
    EXPECT_EQ(testing::sqlite3_cli(file, "SELECT value FROM tarvo_settings WHERE key='tarvo_name';"), "Garage\n");
    EXPECT_EQ(testing::sqlite3_cli(file, "SELECT count(*) FROM schema_migrations;"), testing::newest_version_text() + "\n");
}

TEST(RunBackupNow, BacksUpTheMainFileWhileTheSampleShopIsOpen) {
    testing::Shop shop;
    testing::TempFolder target;
    testing::store_backup_destination(shop, target.path().string());
    testing::open_sample_shop(shop);
    {
        auto sample = open_connection(shop.database().sample_file());
        sample.execute("UPDATE tarvo_settings SET value='Sample garage' WHERE key='tarvo_name'");
    }

    const auto outcome = shop.call("run_backup_now");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const fs::path file = outcome.value()["destination"].get<std::string>();
    EXPECT_EQ(testing::sqlite3_cli(file, "SELECT value FROM tarvo_settings WHERE key='tarvo_name';"), "کیلومارک\n");
    EXPECT_EQ(testing::history_rows(shop.database().main_file()), "1");
    EXPECT_EQ(testing::history_rows(shop.database().sample_file()), "0");
}

TEST(RunBackupNow, FolderThatCannotBeCreated) {
    testing::Shop shop;
    testing::TempFolder target;
    std::ofstream(target.path() / "a file") << "x";
    const fs::path folder = target.path() / "a file" / "backups";
    testing::store_backup_destination(shop, folder.string());
    const std::string error = "ساخت پوشه مقصد پشتیبان ناموفق بود: " + folder.string() + " (Not a directory)";
    EXPECT_EQ(shop.call("run_backup_now").error, error);
    auto conn = shop.connect();
    EXPECT_EQ(testing::column(conn, "SELECT success || ' ' || message FROM backup_history"), (std::vector<std::string>{"0 " + error}));
}

// Ten names of backup form (the new one among them) lose the three that sort first; names of other
// forms and the safety copies of restores are neither counted nor touched.
TEST(RunBackupNow, KeepsTheSevenNewestBackups) {
    testing::Shop shop;
    testing::TempFolder target;
    testing::store_backup_destination(shop, target.path().string());
    const std::vector<std::string> old = {
        "kilomark-2001-01-01_00-00-00.db", "kilomark-2001-01-02_00-00-00.db", "kilomark-2001-13-01_00-00-00.db",
        "kilomark-2002-01-01_00-00-00.db", "kilomark-2003-01-01_00-00-00.db", "kilomark-2004-01-01_00-00-00.db",
        "kilomark-2005-01-01_00-00-00.db", "kilomark-2006-01-01_00-00-00.db", "kilomark-2007-01-01_00-00-00.db"};
    const std::vector<std::string> ignored = {
        "kilomark-2000-01-01_00-00-00.DB",       "Kilomark-2000-01-01_00-00-00.db", "kilomark-2000-01-01_00-00-0.db",
        "before-restore-2000-01-01_00-00-00.db", "other-2000-01-01_00-00-00.db",     "notes.txt"};
    for (const auto& name : old) std::ofstream(target.path() / name) << "old";
    for (const auto& name : ignored) std::ofstream(target.path() / name) << "keep";

    const auto outcome = shop.call("run_backup_now");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const std::string written = fs::path(outcome.value()["destination"].get<std::string>()).filename();

    std::vector<std::string> want(old.begin() + 3, old.end());
    want.push_back(written);
    want.insert(want.end(), ignored.begin(), ignored.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(target.path()), want);
}

// Names with later stamps (a clock set back, files from another machine) never push out the backup
// just written.
TEST(RunBackupNow, NeverPrunesTheBackupItJustWrote) {
    testing::Shop shop;
    testing::TempFolder target;
    testing::store_backup_destination(shop, target.path().string());
    std::vector<std::string> future;
    for (int day = 1; day <= 8; ++day) {
        future.push_back("kilomark-2999-01-0" + std::to_string(day) + "_00-00-00.db");
        std::ofstream(target.path() / future.back()) << "later";
    }
    const auto outcome = shop.call("run_backup_now");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const fs::path written = outcome.value()["destination"].get<std::string>();

    std::vector<std::string> want(future.begin() + 2, future.end());
    want.push_back(written.filename());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(target.path()), want);
    EXPECT_EQ(testing::cli_integrity_check(written), "ok");
}

// A second backup within the same second gets the next number of that second: both succeed, each a
// whole copy of the shop at its own moment.
TEST(MakeBackup, TwoBackupsOfOneSecondBothSucceed) {
    testing::Shop shop;
    testing::TempFolder target;
    const Database main = main_database_of(shop.folder());
    const auto first = make_backup(main, target.path(), true, 1700000000);
    shop.connect().execute("INSERT INTO parties(name, kind, created_at) VALUES ('Between', 'customer', 1)");
    const auto second = make_backup(main, target.path(), false, 1700000000);
    EXPECT_EQ(first.destination, (target.path() / "kilomark-2023-11-14_22-13-20.db").string());
    EXPECT_EQ(second.destination, (target.path() / "kilomark-2023-11-14_22-13-20-2.db").string());
    EXPECT_EQ(second.message, "نسخه پشتیبان با موفقیت ساخته شد");
    for (const auto& [file, parties] : {std::pair{first.destination, "0\n"}, std::pair{second.destination, "1\n"}}) {
        EXPECT_EQ(testing::cli_integrity_check(file), "ok") << file;
        EXPECT_EQ(testing::sqlite3_cli(file, "SELECT count(*) FROM parties WHERE name='Between';"), parties) << file;
    }
    auto conn = shop.connect();
    EXPECT_EQ(testing::column(conn, "SELECT success || ' ' || destination FROM backup_history ORDER BY id"),
              (std::vector<std::string>{"1 " + first.destination, "1 " + second.destination}));
    EXPECT_TRUE(is_backup_file_name(fs::path(second.destination).filename().string()));
}

// Backups made while the computer's clock was wrong: the seven made last survive pruning, whatever
// dates their names carry, and files that no history row names go before all of them.
TEST(MakeBackup, KeepsTheSevenMadeLastWhateverTheClockSaid) {
    constexpr std::int64_t now = 1'800'000'000;
    constexpr std::int64_t day = 86'400;
    constexpr std::int64_t year = 365 * day;
    struct Case {
        const char* name;
        std::vector<std::int64_t> clock;  // the clock at each backup, in the order they were made
    };
    const Case cases[] = {
        {"a year ahead seven times, then set right: three real ones",
         {now + year, now + year + day, now + year + 2 * day, now + year + 3 * day, now + year + 4 * day,
          now + year + 5 * day, now + year + 6 * day, now, now + day, now + 2 * day}},
        {"set a year behind after seven real ones",
         {now, now + day, now + 2 * day, now + 3 * day, now + 4 * day, now + 5 * day, now + 6 * day, now - year,
          now - year + day, now - year + 2 * day}},
        {"jumping back and forth", {now, now + year, now - year, now + 2 * day, now + year - day, now - 3 * year,
                                    now + 5 * year, now + day, now - day, now + 3 * day, now + 2 * year}},
    };
    const std::vector<std::string> without_row = {"kilomark-2001-01-01_00-00-00.db", "kilomark-2999-01-01_00-00-00.db"};
    for (const Case& c : cases) {
        testing::Shop shop;
        testing::TempFolder target;
        for (const auto& name : without_row) std::ofstream(target.path() / name) << "copied in from elsewhere";
        const Database main = main_database_of(shop.folder());
        std::vector<std::string> made;
        for (const std::int64_t at : c.clock) {
            made.push_back(fs::path(make_backup(main, target.path(), true, at).destination).filename());
        }
        std::vector<std::string> want(made.end() - backup_keep_count, made.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names_in(target.path()), want) << c.name;
        EXPECT_EQ(testing::history_rows(main.main_file()), std::to_string(c.clock.size())) << c.name;
    }
}

// A restore puts back an older history, in which the backups made after the restored one have no row:
// they were still made before the restore, and after the backups the restored history names.
TEST(MakeBackup, BackupsMadeBeforeARestoreKeepTheirPlace) {
    constexpr std::int64_t now = 1'800'000'000;
    testing::Shop shop;
    testing::TempFolder target;
    const Database main = main_database_of(shop.folder());
    std::vector<std::string> made;
    const auto backup_at = [&](std::int64_t at) {
        made.push_back(fs::path(make_backup(main, target.path(), true, at).destination).filename());
    };
    for (std::int64_t day = 0; day < 7; ++day) backup_at(now + day * 86'400);
    restore_from_file(shop.database(), target.path() / made[2], [] { return now + 7 * 86'400; });
    for (std::int64_t day = 8; day < 11; ++day) backup_at(now + day * 86'400);

    std::vector<std::string> want(made.end() - backup_keep_count, made.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(target.path()), want);
}

// A save that arrives while a backup is being copied goes through at once: the copy reads one snapshot
// and holds no lock that a writer waits for. The copy holds exactly that snapshot's rows.
TEST(MakeBackup, ASaveDuringTheCopyDoesNotWait) {
    testing::Shop shop;
    testing::TempFolder target;
    // Enough pages for the copy to take several steps.
    shop.connect().execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
        " INSERT INTO parties(name, kind, note, created_at) SELECT 'party ' || i, 'customer', printf('%.1000c', 'x'), 1 FROM n;");
    save_during_copy.main_file = shop.database().main_file();
    save_during_copy.outcome.clear();
    set_step_hook(save_while_copying);
    const auto result = make_backup(main_database_of(shop.folder()), target.path(), false, 1700000000);
    set_step_hook(nullptr);

    EXPECT_EQ(save_during_copy.outcome, "saved");
    EXPECT_EQ(testing::sqlite3_cli(result.destination, "SELECT count(*) FROM parties;"), "3000\n");
    EXPECT_EQ(testing::cli_integrity_check(result.destination), "ok");
    auto conn = shop.connect();
    EXPECT_EQ(scalar(conn, "SELECT count(*) FROM parties"), "3001");
}

TEST(MakeBackup, WithoutADestinationUsesTheDataFolder) {
    testing::Shop shop;
    const auto result = make_backup(main_database_of(shop.folder()), std::nullopt, false, 0);
    EXPECT_EQ(result.destination, (shop.folder() / "backups" / "kilomark-1970-01-01_00-00-00.db").string());
    EXPECT_EQ(testing::cli_integrity_check(result.destination), "ok");
}

// What a killed backup leaves: the temporary file and its journal, or (from an older version that wrote
// in place) a backup name with its journal beside it. Such files are never whole backups.
TEST(BackupNames, LeftoversOfAKilledCopy) {
    testing::TempFolder folder;
    std::ofstream(folder.path() / "kilomark-2001-01-01_00-00-00.db") << "half";
    std::ofstream(folder.path() / "kilomark-2001-01-01_00-00-00.db-journal") << "j";
    std::ofstream(folder.path() / "kilomark-2002-01-01_00-00-00.db") << "whole";
    struct Case {
        const char* name;
        bool leftover;
    };
    const Case cases[] = {
        {"kilomark-2024-03-09_07-05-00.db.partial", true},
        {"kilomark-2024-03-09_07-05-00.db.partial-journal", true},
        {"before-restore-2024-03-09_07-05-00.db.partial", true},
        {"before-restore-2024-03-09_07-05-00.db.partial-journal", true},
        {"kilomark-2001-01-01_00-00-00.db", true},  // its journal is beside it
        {"kilomark-2001-01-01_00-00-00.db-journal", true},
        {"kilomark-2002-01-01_00-00-00.db", false},  // no journal: a whole backup
        {"kilomark-2002-01-01_00-00-00.db-journal", true},
        {"kilomark-2024-03-09_07-05-00.db.partial-wal", true},  // the copy's log while it sheds it
        {"kilomark-2024-03-09_07-05-00.db.partial-shm", true},
        {"kilomark-2024-03-09_07-05-00-2.db.partial", true},
        {"before-restore-2024-03-09_07-05-00.db-wal", false},  // the log of a damaged shop set aside
        {"kilomark-2002-01-01_00-00-00.db-shm", false},
        {"notes.db.partial", false},
        {"kilomark-2024-03-09_07-05-0.db.partial", false},
        {"other.db-journal", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_leftover_of_killed_copy(folder.path(), c.name), c.leftover) << c.name;
}

// A killed run left a temporary file with its journal, and an older version left a half-written file
// under a backup name: the next backup removes them, so pruning counts only whole backups and keeps
// the newest seven of them.
TEST(RunBackupNow, LeftoversOfKilledBackupsAreRemovedNotCounted) {
    testing::Shop shop;
    testing::TempFolder target;
    testing::store_backup_destination(shop, target.path().string());
    const Database main = main_database_of(shop.folder());
    std::vector<std::string> whole;
    for (int day = 1; day <= 6; ++day) {
        whole.push_back(fs::path(make_backup(main, target.path(), false, 1'000'000'000 + day * 86'400).destination).filename());
    }
    const std::vector<std::string> leftovers = {
        "kilomark-2030-01-01_00-00-00.db.partial", "kilomark-2030-01-01_00-00-00.db.partial-journal",
        "kilomark-2030-01-02_00-00-00.db", "kilomark-2030-01-02_00-00-00.db-journal"};
    for (const auto& name : leftovers) std::ofstream(target.path() / name) << "half";

    const auto outcome = shop.call("run_backup_now");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    whole.push_back(fs::path(outcome.value()["destination"].get<std::string>()).filename());
    std::sort(whole.begin(), whole.end());
    EXPECT_EQ(names_in(target.path()), whole);
    for (const auto& name : whole) EXPECT_EQ(testing::cli_integrity_check(target.path() / name), "ok") << name;
}

// An empty file under the name (an older version killed before it wrote anything) is replaced, as
// SQLite's own "VACUUM INTO" replaces it, and no temporary file stays.
TEST(MakeBackup, NameAppearsOnlyForAWholeCopy) {
    testing::Shop shop;
    testing::TempFolder target;
    const Database main = main_database_of(shop.folder());
    const fs::path name = target.path() / "kilomark-2023-11-14_22-13-20.db";
    std::ofstream(name).flush();
    make_backup(main, target.path(), false, 1700000000);
    EXPECT_EQ(testing::cli_integrity_check(name), "ok");

    EXPECT_EQ(names_in(target.path()), std::vector<std::string>{name.filename()});
}

// The folder in effect: a stored folder as stored (blanks and all; the callers trim it), else the
// "Kilomark Backups" folder in Documents, else the empty text when there is no Documents folder.
TEST(BackupDestination, StoredFolderElseDocumentsElseNothing) {
    testing::TempFolder home;
    struct Case {
        const char* name;
        std::string stored;
        bool has_home;
        std::string want;
    };
    const std::string in_documents = (home.path() / "Documents" / "Kilomark Backups").string();
    const Case cases[] = {
        {"nothing stored", "", true, in_documents},
        {"only blanks stored", " \t\n", true, in_documents},
        {"only Unicode blanks stored", "\u00A0\u3000", true, in_documents},
        {"a stored folder is answered untrimmed", " /srv/backups\t", true, " /srv/backups\t"},
        {"a stored folder needs no Documents folder", "/srv/backups", false, "/srv/backups"},
        {"no stored folder and no Documents folder", "  ", false, ""},
    };
    for (const Case& c : cases) {
        const fs::path home_path = c.has_home ? home.path() : fs::path();
        testing::DocumentsHome documents(home_path);
        if (!testing::DocumentsHome::follows_home(home_path)) GTEST_SKIP() << "the desktop names its own Documents folder";
        testing::Shop shop;
        testing::store_backup_destination(shop, c.stored);
        EXPECT_EQ(resolve_backup_destination(main_database_of(shop.folder())), c.want) << c.name;
        EXPECT_FALSE(fs::exists(home.path() / "Documents")) << c.name << ": the folder is not created here";
    }
}

// With no folder stored and no Documents folder, a backup on request goes into the data folder's own
// "backups" folder.
TEST(RunBackupNow, WithoutAnyFolderUsesTheDataFolder) {
    testing::DocumentsHome documents{fs::path()};
    if (!testing::DocumentsHome::follows_home(fs::path())) GTEST_SKIP() << "the desktop names its own Documents folder";
    testing::Shop shop;
    testing::store_backup_destination(shop, " ");
    const auto outcome = shop.call("run_backup_now");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    const fs::path file = outcome.value()["destination"].get<std::string>();
    EXPECT_EQ(file.parent_path(), shop.folder() / "backups");
    EXPECT_EQ(testing::cli_integrity_check(file), "ok");
    EXPECT_EQ(testing::history_rows(shop.database().main_file()), "1");
}

// A history row that cannot be written is the answer, while the copy already made stays in place.
TEST(MakeBackup, FailedHistoryRowKeepsTheCopy) {
    testing::Shop shop;
    testing::TempFolder target;
    {
        auto conn = shop.connect();
        conn.execute("DROP TABLE backup_history");
    }
    try {
        make_backup(main_database_of(shop.folder()), target.path(), false, 1700000000);
        ADD_FAILURE() << "a backup without its history row was answered as a success";
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "ثبت سابقه پشتیبان ناموفق بود: no such table: backup_history");
    }
    const fs::path file = target.path() / "kilomark-2023-11-14_22-13-20.db";
    EXPECT_EQ(testing::cli_integrity_check(file), "ok");
    EXPECT_EQ(names_in(target.path()), std::vector<std::string>{file.filename()});
}

// The copy's temporary file, spoilt between its writing and the program's own check of it.
fs::path spoilt_folder;
const char* spoiling_sql = nullptr;  // none: the copy becomes an empty file

void spoil_written_copy(const char* step) {
    if (std::string_view(step) != "copy-written") return;
    for (const auto& entry : fs::directory_iterator(spoilt_folder)) {
        if (!entry.path().string().ends_with(".partial")) continue;
        if (spoiling_sql) {
            Connection::open_existing(entry.path().string()).execute(spoiling_sql);
        } else {
            fs::resize_file(entry.path(), 0);
        }
    }
}

// A copy that does not hold what the shop holds is a failed backup: answered as a failure, a failed
// history row, no file under a backup name and no older backup pruned for it.
TEST(MakeBackup, ACopyShortOfTheShopIsAFailedBackup) {
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {{"rows lost", "DELETE FROM accounts"}, {"empty file", nullptr}};
    for (const auto& c : cases) {
        testing::Shop shop;
        testing::TempFolder target;
        testing::store_backup_destination(shop, target.path().string());
        std::vector<std::string> old;  // seven older backups: one more would be pruned
        for (std::int64_t day = 1; day <= 7; ++day) old.push_back("kilomark-" + format_backup_stamp(day * 86400) + ".db");
        for (const auto& name : old) std::ofstream(target.path() / name) << "old";
        spoilt_folder = target.path();
        spoiling_sql = c.sql;
        set_step_hook(spoil_written_copy);
        const auto outcome = shop.call("run_backup_now");
        set_step_hook(nullptr);

        ASSERT_FALSE(outcome.ok) << c.name;
        EXPECT_TRUE(outcome.error.starts_with("ساخت نسخه پشتیبان ناموفق بود: نسخه نوشته شده با اطلاعات برنامه یکی نیست ("))
            << c.name << ": " << outcome.error;
        EXPECT_EQ(names_in(target.path()), old) << c.name;
        auto conn = shop.connect();
        EXPECT_EQ(column(conn, "SELECT success || ' ' || message FROM backup_history"),
                  std::vector<std::string>{"0 " + outcome.error})
            << c.name;
    }
}

}  // namespace
}  // namespace kilomark
