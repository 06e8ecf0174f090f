/*
 * Tests LogKeeper, which holds a database file so its write-ahead log survives each command's
 * connection, creates no file of its own, and through version_of reports a value that changes when
 * another connection or process commits to the held file. A Shop's lifetime stands for the
 * program: the -wal file must exist while it lives and be gone after. version_of returns nothing
 * for a file the keeper does not hold, including one renamed over its path, until open is called
 * on it; close drops the hold.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "store/log_keeper.h"
#include "test_support.h"

namespace kilomark {
namespace {

using testing::Shop;
using testing::TempFolder;
namespace fs = std::filesystem;

TEST(LogKeeper, TheLogOutlivesEachCommandButNotTheProgram) {
    TempFolder folder;
    const fs::path log = folder.path() / "kilomark.db-wal";
    {
        Shop shop(folder.path());
        // The log file is looked at right after the command has answered.
        ASSERT_TRUE(shop.call("save_party", std::string(R"({"input":{"name":"رضا","kind":"customer"}})")).ok);
        EXPECT_TRUE(fs::exists(log)) << "a command's own close must not fold the log back while the program runs";
    }
    EXPECT_FALSE(fs::exists(log)) << "when the program ends the log is folded back into the file";
    Shop reopened(folder.path());
    // The reopened shop still lists the party, so folding the log back kept the committed row.
    EXPECT_EQ(nlohmann::json::parse(reopened.call("list_parties").json).size(), 1u);
}

TEST(LogKeeper, NeverCreatesAFile) {
    TempFolder folder;
    // The path does not exist yet: the keeper neither creates it nor reports holding it.
    const LogKeeper keeper(folder.path() / "kilomark.db");
    EXPECT_FALSE(keeper.holding());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(LogKeeper, VersionMovesWithEveryCommitOfAnotherConnectionAndNothingElse) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> step;
        bool moves;
        // Runs after the keeper holds the file but before the first version is taken, so the
        // checkpoint case starts with a commit sitting in the log.
        std::function<void(const fs::path& file)> before_keeping = nullptr;
    };
    const Case cases[] = {
        {"nothing happened", [](const fs::path&) {}, false},
        {"another connection read", [](const fs::path& file) { open_connection(file).execute("SELECT count(*) FROM parties"); }, false},
        {"another connection committed",
         [](const fs::path& file) {
             open_connection(file).execute("INSERT INTO parties(name, kind, created_at) VALUES ('Ali', 'customer', 1)");
         },
         true},
        {"a commit that writes nothing", [](const fs::path& file) { open_connection(file).execute("UPDATE tarvo_settings SET value=value"); },
         false},
        {"two commits that add a row and remove it again",
         [](const fs::path& file) {
             // Two commits that leave the data as it was still move the version, so the version
             // follows commits, not the table contents.
             Connection conn = open_connection(file);
             conn.execute("INSERT INTO tarvo_settings(key, value) VALUES ('passing', '1')");
             conn.execute("DELETE FROM tarvo_settings WHERE key='passing'");
         },
         true},
        {"another process committed",
         [](const fs::path& file) {
             // Runs the sqlite3 command-line program through the shell, so it must be on PATH; a
             // nonzero exit stops the case.
             const std::string command = "sqlite3 '" + file.string() + "' \"INSERT INTO tarvo_settings(key, value) VALUES ('by', 'another')\"";
             ASSERT_EQ(std::system(command.c_str()), 0);
         },
         true},
        // The file's size and time move; its data does not.
        {"the log copied into the file",
         [](const fs::path& file) {
             const auto before = fs::last_write_time(file);
             open_connection(file).execute("PRAGMA wal_checkpoint(PASSIVE)");
             // Proves the checkpoint really wrote the file, so the case checks a real file change
             // that must not move the version.
             ASSERT_NE(fs::last_write_time(file), before);
         },
         false,
         [](const fs::path& file) {
             open_connection(file).execute("INSERT INTO tarvo_settings(key, value) VALUES ('in the log', '1')");
         }},
    };
    // Each case gets its own fresh file and keeper so one case's commits cannot move another's
    // version.
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder.path() / "kilomark.db";
        prepare_database_file(file);
        const LogKeeper keeper(file);
        if (c.before_keeping) c.before_keeping(file);
        const auto before = keeper.version_of(file);
        ASSERT_TRUE(before) << c.name;
        c.step(file);
        const auto after = keeper.version_of(file);
        ASSERT_TRUE(after) << c.name;
        // Only equality is compared; the version's own value is not checked.
        EXPECT_EQ(*after != *before, c.moves) << c.name;
    }
}

TEST(LogKeeper, NoVersionForAFileItDoesNotHold) {
    TempFolder folder;
    const fs::path file = folder.path() / "kilomark.db";
    const fs::path other = folder.path() / "sample.db";
    prepare_database_file(file);
    prepare_database_file(other);
    LogKeeper keeper(file);
    EXPECT_FALSE(keeper.version_of(other)) << "another file";

    // A file put in its place by a rename is another file, though the path is the same.
    const fs::path replacement = folder.path() / "replacement.db";
    prepare_database_file(replacement);
    // The rename puts a different file at the same path, so the keeper tells files apart by more
    // than their path.
    fs::rename(replacement, file);
    EXPECT_FALSE(keeper.version_of(file)) << "a file renamed into its place";

    keeper.open(file);
    EXPECT_TRUE(keeper.version_of(file)) << "opened again on the new file";
    keeper.close();
    EXPECT_FALSE(keeper.version_of(file)) << "closed";
}

}  // namespace
}  // namespace kilomark
