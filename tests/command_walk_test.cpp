// The walk of random commands (tests/command_walk.h) covers the whole command table.
#include <gtest/gtest.h>

#include <set>

#include "command_walk.h"

namespace kilomark {
namespace {

using testing::CommandWalker;
using testing::Shop;

TEST(CommandWalk, EveryCommandOfTheTableIsWalkedOrSkippedForAReason) {
    EXPECT_EQ(testing::commands_the_walk_misses(), std::vector<std::string>{})
        << "a command of the table has no arguments in tests/command_walk.cpp and no reason to be skipped";
    for (const testing::SkippedCommand& skipped : testing::commands_the_walk_skips()) {
        EXPECT_NE(find_command(skipped.name), nullptr) << skipped.name << " is skipped but is not in the table";
        EXPECT_FALSE(skipped.reason.empty()) << skipped.name;
    }
    Shop shop;
    const CommandWalker writing(shop, 1, testing::WalkScope::writing_commands);
    for (const CommandEntry* command : writing.commands()) EXPECT_NE(command->changes, Changes::nothing) << command->name;
}

// A seed repeats a walk on a fresh shop, and a walk of the writing commands reads the shop's ids so
// that most kinds of write succeed, not only refusals.
TEST(CommandWalk, ASeedRepeatsItsWalkAndWritesSucceed) {
    Shop first_shop, second_shop;
    CommandWalker first(first_shop, 7, testing::WalkScope::writing_commands);
    CommandWalker second(second_shop, 7, testing::WalkScope::writing_commands);
    std::set<std::string_view> written;
    for (int i = 0; i < 150; ++i) {
        const testing::WalkStep one = first.step();
        const testing::WalkStep other = second.step();
        ASSERT_EQ(one.command, other.command) << i;
        if (one.reply.ok) written.insert(one.command->name);
    }
    EXPECT_GE(written.size(), first.commands().size() / 2) << "too few kinds of write succeed in a walk";
}

}  // namespace
}  // namespace kilomark
