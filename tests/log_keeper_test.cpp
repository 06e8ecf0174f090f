#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "log_keeper.h"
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
        ASSERT_TRUE(shop.call("save_party", std::string(R"({"input":{"name":"رضا","kind":"customer"}})")).ok);
        EXPECT_TRUE(fs::exists(log)) << "a command's own close must not fold the log back while the program runs";
    }
    EXPECT_FALSE(fs::exists(log)) << "when the program ends the log is folded back into the file";
    Shop reopened(folder.path());
    EXPECT_EQ(nlohmann::json::parse(reopened.call("list_parties").json).size(), 1u);
}

TEST(LogKeeper, NeverCreatesAFile) {
    TempFolder folder;
    const LogKeeper keeper(folder.path() / "kilomark.db");
    EXPECT_FALSE(keeper.holding());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace kilomark
