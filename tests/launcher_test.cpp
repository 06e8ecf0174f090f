// The default-handler launch hands the whole target over as one argument and runs nothing else.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/launcher.h"
#include "app/test_settings.h"
#include "test_support.h"

namespace kilomark {
namespace {

// Fixture that puts a shell script named xdg-open at the front of PATH, so every launch reaches
// the fake handler; the script appends each argument as a line to args_file_, so a test sees
// exactly how the target was split.
class FakeHandler : public ::testing::Test {
protected:
    void SetUp() override {
        bin_ = dir_.path() / "bin";
        std::filesystem::create_directories(bin_);
        args_file_ = dir_.path() / "args";
        // The script appends rather than overwrites, so a second launch or an argument split in
        // two would add lines and fail the exact comparisons.
        std::ofstream script(bin_ / "xdg-open");
        // Writes each argument it received on a line of its own.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << args_file_.string() << "'; done\n";
        script.close();
        // owner_all includes the execute bit, which the launch needs to run the script through its
        // #! line.
        std::filesystem::permissions(bin_ / "xdg-open", std::filesystem::perms::owner_all);
        // PATH is saved so TearDown can restore it after a test, including the one that replaces
        // PATH entirely.
        old_path_ = std::getenv("PATH");
        setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
        // Cleared so a value from the surrounding environment cannot divert launches away from the
        // fake handler.
        unsetenv("KILOMARK_TEST_LAUNCH_LOG");
    }
    void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }

    // The launch may return before the handler has run, so this polls up to 200 times 10 ms (two
    // seconds) for the file, then waits 50 ms more so a script still writing can finish; it
    // returns an empty string if the file never appears.
    std::string received() {
        for (int i = 0; i < 200 && !std::filesystem::exists(args_file_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(args_file_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testing::TempFolder dir_;
    std::filesystem::path bin_, args_file_;
    std::string old_path_;
};

TEST_F(FakeHandler, WebAddressWithShellCharactersArrivesWhole) {
    const auto marker = dir_.path() / "x";
    // If the text went through a shell, the '&' would end the handler's command and run touch,
    // creating marker.
    const std::string url = "https://x.test/?a=1&touch " + marker.string();
    launch_default_handler(url);
    EXPECT_EQ(received(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker)) << "nothing but the handler ran";
}

TEST_F(FakeHandler, FolderWithShellCharactersArrivesWhole) {
    const auto folder = dir_.path() / "a&b;c";
    std::filesystem::create_directories(folder);
    launch_default_handler(folder.string());
    EXPECT_EQ(received(), folder.string() + "\n");
}

// Without allow_test_settings the log variable is expected to have no effect: the real handler
// runs and no log file is written.
TEST_F(FakeHandler, TestLogIsIgnoredByAProgramNotRunForTests) {
    const auto log = dir_.path() / "launch.log";
    setenv("KILOMARK_TEST_LAUNCH_LOG", log.c_str(), 1);
    launch_default_handler("https://a.test/");
    unsetenv("KILOMARK_TEST_LAUNCH_LOG");
    EXPECT_EQ(received(), "https://a.test/\n");
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(FakeHandler, TestLogTakesThePlaceOfTheLaunch) {
    const auto log = dir_.path() / "launch.log";
    allow_test_settings();
    setenv("KILOMARK_TEST_LAUNCH_LOG", log.c_str(), 1);
    launch_default_handler("https://a.test/");
    unsetenv("KILOMARK_TEST_LAUNCH_LOG");
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "https://a.test/");
    EXPECT_FALSE(std::filesystem::exists(args_file_));
}

TEST_F(FakeHandler, TargetHoldingANulIsRefusedAndNothingRuns) {
    // A C string would end at the NUL and open only the first part; the launch must throw before
    // starting anything, and the 100 ms sleep gives a wrongly started handler time to write its
    // file.
    const std::string url = std::string("https://a.test/") + '\0' + "/elsewhere";
    EXPECT_THROW(launch_default_handler(url), std::runtime_error);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(args_file_)) << "the handler ran";
}

TEST_F(FakeHandler, MissingHandlerIsReportedInPersianWithWhatToInstall) {
    // dir_.path() holds only the bin folder and the args file, not xdg-open itself, so the lookup
    // fails; TearDown restores PATH.
    setenv("PATH", dir_.path().c_str(), 1);
    try {
        launch_default_handler("https://a.test/");
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        // The message names the missing program, xdg-open, and the package to install, xdg-utils.
        EXPECT_STREQ(e.what(), "پوشه یا نشانی باز نشد: برنامه xdg-open روی این رایانه نصب نیست؛ بسته xdg-utils را نصب کنید.");
    }
}

}  // namespace
}  // namespace kilomark
