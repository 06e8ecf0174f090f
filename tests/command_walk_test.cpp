// Random sequences over the whole command surface (tests/command_walk.h): whatever the commands did, a
// command the table marks as changing nothing changed nothing, every copy the program made restores
// through its own restore, the sample shop reopens, and the shop passes every check a restored file
// gets. KILOMARK_WALK_SEED repeats a walk; KILOMARK_WALK_STEPS makes the walks longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <regex>
#include <set>

#include "command_walk.h"
#include "commands/backup/restore_checks.h"
#include "commands/sample/sample_files.h"
#include "database_dump.h"
#include "fixture_files.h"
#include "forged_shop_files.h"
#include "shop_lock.h"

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

// A restore of a chosen file that the restore refuses, and what it answers (the reply's beginning).
struct RefusedRestore {
    std::string stage;
    fs::path source;
    std::string refusal;
};

void write_bytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// One chosen file for every way the restore refuses one: before anything is read (a short file, another
// kind of file), at its tables, at its version, at its pages and indexes, at its schema (of its own
// version before any migration, or of this one) and at its rows, in the scratch copy (each forged file
// of the restore's own tests is one); and, last, each of the shop's own files.
std::vector<RefusedRestore> refused_restores(const fs::path& folder, const Database& shop) {
    const fs::path good = testing::make_forgeable_backup(folder);
    const std::string not_this_program = "این فایل نسخه پشتیبان این برنامه نیست";
    const std::string damaged = "فایل نسخه پشتیبان آسیب دیده است";
    std::vector<RefusedRestore> all;
    write_bytes(folder / "short.db", "SQLite format");
    all.push_back({"header: shorter than the header", folder / "short.db", "فایل انتخابی قابل خواندن نیست"});
    write_bytes(folder / "text.db", std::string(4096, 'x'));
    all.push_back({"header: not a database", folder / "text.db", "فایل انتخابی یک پایگاه داده معتبر نیست"});
    write_bytes(folder / "garbage.db", std::string("SQLite format 3", 16) + std::string(4080, '\xA5'));
    all.push_back({"tables: the header over garbage", folder / "garbage.db", "خواندن نسخه پشتیبان ناموفق بود"});
    all.push_back({"tables: no backup history", testing::forged_copy(good, "tables.db", "DROP TABLE backup_history;"),
                   not_this_program});
    all.push_back({"version: none recorded", testing::forged_copy(good, "no-version.db", "DELETE FROM schema_migrations;"),
                   not_this_program});
    const std::string newer = "INSERT INTO schema_migrations(version, applied_at) VALUES (" +
                              std::to_string(newest_schema_version() + 1) + ", 1);";
    all.push_back({"version: newer than this program", testing::forged_copy(good, "newer.db", newer),
                   "نسخه پشتیبان از این نسخه برنامه جدیدتر است"});
    testing::write_version_two_shop_with_a_trigger(folder / "version-2.db");
    all.push_back({"schema of its own version: an old file with a trigger", folder / "version-2.db",
                   std::string(kSchemaRefused) + ": " + testing::kVersionTwoTrigger});
    int number = 0;
    for (const testing::ForgedShopFile& forged : testing::forged_shop_files()) {
        const std::string stage = forged.refused_by == testing::RefusedBy::rows     ? "rows in the scratch copy: "
                                  : forged.refused_by == testing::RefusedBy::schema ? "schema: "
                                                                                    : "integrity: ";
        all.push_back({stage + forged.name, testing::forged_copy(good, "forged-" + std::to_string(++number) + ".db", forged.change),
                       testing::refusal_of(forged, kSchemaRefused, damaged, kRowsRefused)});
    }
    for (const char* own : {"", "-wal", "-shm"}) {
        all.push_back({std::string("the shop's own file: kilomark.db") + own, shop.main_file().native() + own,
                       "فایل انتخابی فایل خود اتوسرویس است، نه نسخه پشتیبان آن"});
    }
    return all;
}

// The sentences the restore's checks of a chosen file answer with, read from their source: every one
// of them is met by a file above, or named here with why no file's content reaches it.
constexpr const char* kRestoreCheckSources[] = {"restore.cpp", "restore_checks.cpp", "restore_checks.h",
                                                "restore_staging.cpp", "chosen_file_copy.cpp"};
constexpr std::pair<std::string_view, std::string_view> kRefusalsNoFileReaches[] = {
    {"باز کردن نسخه پشتیبان ناموفق بود", "SQLite reads nothing as it opens a file: one past the header check opens"},
    {"آمادهسازی بازیابی ناموفق بود", "the scratch file cannot be written: the data folder's disk, not the file"},
    {"خواندن فایل انتخابی ناموفق بود", "the chosen file cannot be copied into the data folder: a fault of the disks"},
};

std::set<std::string> restore_check_sentences() {
    std::set<std::string> sentences;
    const std::regex literal(R"re("([^"\\]*)")re");
    for (const char* name : kRestoreCheckSources) {
        const std::string text = testing::read_text_file(fs::path(KILOMARK_SOURCE_DIR) / "src/commands/backup" / name);
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const std::string sentence = (*it)[1];
            // Persian letters begin with the bytes D8 to DB in UTF-8.
            const bool persian = std::any_of(sentence.begin(), sentence.end(), [](char c) {
                const auto byte = static_cast<unsigned char>(c);
                return byte >= 0xD8 && byte <= 0xDB;
            });
            if (persian) sentences.insert(sentence);
        }
    }
    return sentences;
}

TEST(CommandWalk, EveryRefusalOfTheRestoresChecksHasAFileThatMeetsIt) {
    testing::TempFolder files;
    Shop shop;
    const std::vector<RefusedRestore> refused = refused_restores(files.path(), shop.database());
    const std::set<std::string> sentences = restore_check_sentences();
    ASSERT_GE(sentences.size(), 8U) << "the restore's sentences were not found in its source";
    for (const std::string& sentence : sentences) {
        const bool met = std::any_of(refused.begin(), refused.end(), [&](const RefusedRestore& r) { return r.refusal.starts_with(sentence); });
        const bool unreachable = std::any_of(std::begin(kRefusalsNoFileReaches), std::end(kRefusalsNoFileReaches),
                                             [&](const auto& named) { return named.first == sentence; });
        EXPECT_TRUE(met != unreachable) << "«" << sentence << "»: " << (met ? "met by a file and also named as reached by none"
                                                                          : "no chosen file of refused_restores() meets it");
    }
}

// What another process is granted of the shop's file now: a process that holds the file through SQLite
// must be seen holding it, else a reader from outside takes itself for the last user, folds the log into
// the file and deletes it while the program goes on writing into that log.
std::string lock_lost(Shop& shop) {
    const fs::path file = shop.database().main_file();
    std::string lost;
    if (!testing::another_process_is_refused_the_readers_lock(file)) lost += "the readers' lock of kilomark.db; ";
    if (!testing::another_process_is_refused_the_shared_memory(file)) lost += "the use of kilomark.db-shm; ";
    return lost;
}

// The program holds "kilomark.db" through the log's keeper for as long as it runs: after every command
// of the table, after random walks of them sent one by one and two together, and after every refusal of
// a restore, another process is refused the readers' lock of the file and its shared memory. While the
// sample shop is open its file has no connection between commands (each command's is the last), so
// "kilomark.db" is the file held then too.
TEST(CommandWalk, AfterEveryCommandAndEveryRefusedRestoreTheShopsFileIsStillHeld) {
    const std::uint64_t seed = testing::walk_seed();
    Shop shop;
    CommandWalker walker(shop, seed);
    WalkLog log(seed);
    ASSERT_EQ(lock_lost(shop), "") << "the program does not hold its file at all";
    std::set<std::string_view> commands;
    for (const CommandEntry* command : walker.commands()) {
        WalkStep step{command, walker.arguments_for(command->name), {}};
        step.reply = shop.call(std::string(command->name), step.args);
        log.add(step);
        commands.insert(command->name);
        ASSERT_EQ(lock_lost(shop), "") << "after " << command->name << ", lost: \n" << log.text();
    }
    std::mt19937_64 random(seed);
    const std::size_t steps = walk_steps();
    for (std::size_t i = 0; i < steps; ++i) {
        if (random() % 2 == 0) {
            log.add(walker.step());
        } else {
            // Two calls sent together, as the page sends them.
            const CommandEntry* first = walker.commands()[random() % walker.commands().size()];
            const CommandEntry* second = walker.commands()[random() % walker.commands().size()];
            WalkStep one{first, walker.arguments_for(first->name), {}}, other{second, walker.arguments_for(second->name), {}};
            auto one_reply = shop.start(std::string(first->name), one.args.dump());
            auto other_reply = shop.start(std::string(second->name), other.args.dump());
            one.reply = one_reply.get();
            other.reply = other_reply.get();
            log.add(one);
            log.add(other);
        }
        ASSERT_EQ(lock_lost(shop), "") << "after the walk's step " << i + 1 << ", lost: \n" << log.text();
    }
    if (shop.database().sample_active()) ASSERT_TRUE(shop.call("leave_sample").ok);
    testing::TempFolder files;
    const std::vector<RefusedRestore> refused = refused_restores(files.path(), shop.database());
    for (const RefusedRestore& restore : refused) {
        const testing::Outcome reply = shop.call("restore_backup", json{{"source", restore.source.string()}});
        ASSERT_FALSE(reply.ok) << restore.stage << ": restored";
        EXPECT_TRUE(reply.error.starts_with(restore.refusal)) << restore.stage << ": " << reply.error;
        ASSERT_EQ(lock_lost(shop), "") << "after a restore refused at " << restore.stage << ", lost: " << reply.error;
    }
    std::cout << "[ lock     ] " << commands.size() << " commands of the table one by one, a walk of " << steps
              << " steps from seed " << seed << ", and " << refused.size() << " refused restores\n";
}

}  // namespace
}  // namespace kilomark
