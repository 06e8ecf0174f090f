// Random sequences over the whole command surface (tests/command_walk.h): whatever the commands did, a
// command the table marks as changing nothing changed nothing, every copy the program made restores
// through its own restore, the sample shop reopens, and the shop passes every check a restored file
// gets. KILOMARK_WALK_SEED repeats a walk; KILOMARK_WALK_STEPS makes the walks longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <set>

#include "command_walk.h"
#include "commands/sample/sample_files.h"
#include "database_dump.h"

namespace kilomark {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using testing::CommandWalker;
using testing::Shop;
using testing::WalkStep;

// Writes a command makes that its table mark does not speak of, each with the reason it is no change
// of the shop.
struct WriteOfItsOwn {
    std::string_view command;
    std::string_view table;
    std::string_view reason;
};
constexpr WriteOfItsOwn kWritesOfTheirOwn[] = {
    {"run_backup_now", "backup_history", "a backup records itself in the history: making one is no change to back up"},
};

std::size_t walk_steps() {
    if (const char* steps = std::getenv("KILOMARK_WALK_STEPS"); steps && *steps) return std::strtoull(steps, nullptr, 10);
    return 200;
}

// The last steps of a walk, for a failure's message.
class WalkLog {
public:
    explicit WalkLog(std::uint64_t seed) : seed_(seed) {}
    void add(const WalkStep& step) {
        steps_.push_back(std::to_string(++count_) + ". " + step.summary());
        if (steps_.size() > 25) steps_.pop_front();
    }
    std::string text() const {
        std::string out = "seed " + std::to_string(seed_) + " (KILOMARK_WALK_SEED=" + std::to_string(seed_) +
                          " repeats it); the last steps:\n";
        for (const std::string& step : steps_) out += "  " + step + "\n";
        return out;
    }

private:
    std::uint64_t seed_;
    std::size_t count_ = 0;
    std::deque<std::string> steps_;
};

// What a shop file holds, table by table.
std::string content_of(const fs::path& file) {
    if (!fs::exists(file)) return "(no file)\n";
    Connection conn = open_connection(file);
    return testing::dump_database(conn);
}

// `content` without the rows of `table`, in every file it shows.
std::string without_table(std::string content, std::string_view table) {
    if (table.empty()) return content;
    const std::string heading = "== " + std::string(table) + "\n";
    for (auto begin = content.find(heading); begin != std::string::npos; begin = content.find(heading, begin)) {
        const auto next = content.find("\n== ", begin + heading.size() - 1);
        content.erase(begin, next == std::string::npos ? std::string::npos : next + 1 - begin);
    }
    return content;
}

// The first line that differs, under the heading of its table.
std::string first_difference(const std::string& before, const std::string& after) {
    std::size_t line = 0, heading = 0;
    while (line < before.size() && line < after.size()) {
        const auto end = before.find('\n', line);
        if (before.compare(line, end - line + 1, after, line, end - line + 1) != 0) break;
        if (before.compare(line, 3, "== ") == 0) heading = line;
        line = end + 1;
    }
    const auto line_of = [](const std::string& text, std::size_t at) { return text.substr(at, text.find('\n', at) - at).substr(0, 300); };
    return line_of(before, heading) + ": before «" + line_of(before, line) + "», after «" + line_of(after, line) + "»";
}

std::string_view table_of_its_own(std::string_view command) {
    for (const WriteOfItsOwn& own : kWritesOfTheirOwn) {
        if (own.command == command) return own.table;
    }
    return {};
}

std::string shop_content(Shop& shop) {
    return content_of(shop.database().main_file()) + "== [sample.db]\n" + content_of(shop.database().sample_file());
}

bool restored(const testing::Outcome& reply) { return reply.ok && reply.value().at("success") == true; }

// Every copy the program made restores, the sample shop reopens and the shop itself passes a restore's
// checks (a backup of it made now restores).
void expect_everything_reopens(Shop& shop, const WalkLog& log) {
    if (shop.database().sample_active()) ASSERT_TRUE(shop.call("leave_sample").ok) << log.text();
    ASSERT_TRUE(shop.call("set_backup_destination", json{{"destination", CommandWalker::backup_folder(shop).string()}}).ok);
    const testing::Outcome backup = shop.call("run_backup_now");
    EXPECT_TRUE(backup.ok && backup.value().at("success") == true)
        << "the shop after the walk cannot be backed up: " << backup.json << backup.error << "\n" << log.text();
    // Taken aside first: each restore makes a safety copy and prunes the oldest.
    const fs::path aside = shop.folder() / "walk-copies";
    fs::create_directories(aside);
    for (const fs::path& copy : testing::copies_made(shop)) fs::copy_file(copy, aside / copy.filename());
    for (const auto& entry : fs::directory_iterator(aside)) {
        const fs::path& copy = entry.path();
        const testing::Outcome reply = shop.call("restore_backup", json{{"source", copy.string()}});
        EXPECT_TRUE(restored(reply)) << "the program's own copy " << copy.filename() << " does not restore: " << reply.json
                                     << reply.error << "\n" << log.text();
    }
    if (is_regular_database_file(shop.database().sample_file())) {
        const testing::Outcome reopened = shop.call("open_sample", json{{"fresh", false}});
        EXPECT_TRUE(reopened.ok) << "the sample shop does not reopen: " << reopened.error << "\n" << log.text();
        EXPECT_TRUE(shop.call("leave_sample").ok);
    }
}

// A step the program's own files must always take: a restore of a copy it made (while the real shop is
// open), a reopening of the sample shop it built.
void expect_own_files_taken(const WalkStep& step, bool sample_was_active, bool sample_existed, const WalkLog& log) {
    const std::string_view name = step.command->name;
    if (name == "restore_backup" && !sample_was_active) {
        const fs::path source = step.args.at("source").get<std::string>();
        const std::string file = source.filename().string();
        const bool program_copy = source.is_absolute() && fs::exists(source) &&
                                  (file.starts_with("kilomark-") || file.starts_with("before-restore-"));
        if (program_copy) EXPECT_TRUE(restored(step.reply)) << "a copy the program made is refused\n" << log.text();
    }
    if (name == "open_sample" && sample_existed && step.args.at("fresh") == false) {
        EXPECT_TRUE(step.reply.ok) << "the sample shop does not reopen\n" << log.text();
    }
}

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
    for (int i = 0; i < 80; ++i) {
        const testing::WalkStep one = first.step();
        const testing::WalkStep other = second.step();
        ASSERT_EQ(one.command, other.command) << i;
        if (one.reply.ok) written.insert(one.command->name);
    }
    EXPECT_GE(written.size(), first.commands().size() / 3) << "too few kinds of write succeed in a walk";
}

TEST(CommandWalk, WalksOfEveryCommandLeaveFilesThatOpenAgainAndWriteOnlyWhereTheTableSays) {
    const std::uint64_t first_seed = testing::walk_seed();
    const std::size_t steps = walk_steps();
    constexpr int kWalks = 2;
    std::map<std::string_view, int> succeeded;
    std::size_t walked = 0;
    for (int walk = 0; walk < kWalks; ++walk) {
        const std::uint64_t seed = first_seed + static_cast<std::uint64_t>(walk);
        Shop shop;
        CommandWalker walker(shop, seed);
        WalkLog log(seed);
        walked = walker.commands().size();
        for (std::size_t i = 0; i < steps && !::testing::Test::HasFailure(); ++i) {
            const bool sample_was_active = shop.database().sample_active();
            const bool sample_existed = is_regular_database_file(shop.database().sample_file());
            // The content before each step: what a command marked as changing nothing must leave.
            const std::string before = shop_content(shop);
            const WalkStep step = walker.step();
            log.add(step);
            if (step.reply.ok) ++succeeded[step.command->name];
            if (step.command->changes == Changes::nothing) {
                const std::string_view own = table_of_its_own(step.command->name);
                const std::string kept = without_table(before, own), now = without_table(shop_content(shop), own);
                EXPECT_TRUE(kept == now) << first_difference(kept, now) << "\n"
                    << step.command->name << " wrote while the command table marks it as changing nothing\n" << log.text();
            }
            expect_own_files_taken(step, sample_was_active, sample_existed, log);
        }
        if (!::testing::Test::HasFailure()) expect_everything_reopens(shop, log);
    }
    std::cout << "[ walk     ] " << kWalks << " walks of " << steps << " steps from seed " << first_seed << " over "
              << walked << " commands; " << succeeded.size()
              << " of them answered at least once\n";
}

}  // namespace
}  // namespace kilomark
