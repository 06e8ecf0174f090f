// Files written aside before they replace the owner's file: none outlives the run that began it, whether
// that run is killed in the middle of an export (the next start removes it) or its window closes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "files/replace_file.h"
#include "fixture_files.h"
#include "start/startup.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> file_names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A child process exports the workbook of every record and is killed by the file size limit while the
// workbook is being written aside; the start that follows removes that file and nothing else.
TEST(UnfinishedFiles, AnExportKilledHalfWayIsRemovedAtTheNextStart) {
    testing::TempFolder data;
    testing::TempFolder exports;
    std::ofstream(exports.path() / "last month.xlsx") << "the owner's own file";
    const fs::path notes = data.path() / kUnfinishedFilesFolder;
    // A note that names a file the program never makes is dropped without touching that file.
    fs::create_directories(notes);
    std::ofstream(notes / "forged") << (exports.path() / "last month.xlsx").string();

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        testing::Shop shop(data.path());
        auto conn = shop.connect();
        testing::run_fixture(conn, "small_shop.sql");
        // Enough stock movements that the workbook passes the limit below.
        conn.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                     "INSERT INTO stock_movements (product_id, quantity, kind, note, at) "
                     "SELECT (SELECT MIN(id) FROM products), 1000, 'adjust', 'شمارش انبار', 1700000000 + i FROM n");
        shop.shell.save_answer = exports.path() / "records.xlsx";
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{.rlim_cur = 256 * 1024, .rlim_max = RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        shop.call("export_workbook");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the export was not killed while writing";
    const auto left = file_names_in(exports.path());
    ASSERT_EQ(left.size(), 2u) << "the killed export left its file aside";
    EXPECT_TRUE(left[0].starts_with(".kilomark-") && left[0].ends_with(".tmp")) << left[0];

    remove_leftovers_of_killed_runs(data.path());
    EXPECT_EQ(file_names_in(exports.path()), std::vector<std::string>{"last month.xlsx"});
    EXPECT_EQ(testing::read_text_file(exports.path() / "last month.xlsx"), "the owner's own file");
    EXPECT_TRUE(fs::is_empty(notes)) << "every note is done with";
}

// The program ends as its window closes without waiting for an export's thread: what that export had
// begun goes, and the rename that would have followed finds nothing and leaves the target as it was.
TEST(UnfinishedFiles, TheProgramEndingRemovesWhatItBegan) {
    testing::Shop shop;
    testing::TempFolder exports;
    const fs::path target = exports.path() / "records.xlsx";
    std::ofstream(target) << "the old workbook";
    UnfinishedFiles& begun = shop.app.unfinished_files();

    EXPECT_THROW(replace_file_with(target, [&](int) {
        ASSERT_EQ(file_names_in(exports.path()).size(), 2u);
        EXPECT_FALSE(fs::is_empty(shop.folder() / kUnfinishedFilesFolder)) << "noted before it was written";
        begun.remove_all();
    }, Replacement{.noted = &begun}), std::system_error);
    EXPECT_EQ(file_names_in(exports.path()), std::vector<std::string>{"records.xlsx"});
    EXPECT_EQ(testing::read_text_file(target), "the old workbook");
    EXPECT_TRUE(fs::is_empty(shop.folder() / kUnfinishedFilesFolder));
}

}  // namespace
}  // namespace kilomark
