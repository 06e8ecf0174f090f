#pragma once
// Random calls of the commands of the table, through the real dispatcher on a real shop, with arguments
// at the limits the writers keep: the longest texts in 1-, 2-, 3- and 4-byte characters and one
// character more, the largest amounts and quantities, dates at the calendar's ends, right and wrong
// passcodes, ids of rows the shop holds (read from it before each call, so that writes succeed as often
// as they are refused) and ids it does not. Backups go to a folder inside the shop's folder; restores
// read them back; the sample shop is opened, changed and left like the real one. A walker is seeded:
// the same seed on a fresh shop calls the same commands with the same arguments.
#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/dispatcher.h"
#include "test_support.h"

namespace kilomark::testing {

// One call of the walk: the command, its arguments and what it answered.
struct WalkStep {
    const CommandEntry* command = nullptr;
    nlohmann::json args;
    Outcome reply;

    // The step in one line: the command, its arguments cut short, and the answer or refusal cut short.
    std::string summary() const;
};

// A command of the table the walk never calls, and why.
struct SkippedCommand {
    std::string_view name;
    std::string_view reason;
};
// The commands that need the window toolkit or the network; every other command of the table is walked.
std::span<const SkippedCommand> commands_the_walk_skips();
// Commands of the table the walk neither calls nor skips by name (empty while the walk covers the table).
std::vector<std::string> commands_the_walk_misses();

enum class WalkScope {
    every_command,     // every command of the table but the skipped ones
    writing_commands,  // those the table marks as changing data or settings
};

// The seed of a test's walks: KILOMARK_WALK_SEED when set, else a fresh random one.
std::uint64_t walk_seed();

class CommandWalker {
public:
    // Points the shop's backups into `backup_folder(shop)` (not the user's Documents folder) and lets
    // wrong passcodes be checked without their wait.
    CommandWalker(Shop& shop, std::uint64_t seed, WalkScope scope = WalkScope::every_command);

    // Chooses a command in scope at random, makes its arguments for the shop as it is now, calls it and
    // waits for its answer.
    WalkStep step();
    // The same choice and arguments, not called: for a call sent together with others.
    WalkStep choose();

    // The arguments the walk would send `command` now.
    nlohmann::json arguments_for(std::string_view command);

    std::uint64_t seed() const { return seed_; }
    std::span<const CommandEntry* const> commands() const { return commands_; }
    static std::filesystem::path backup_folder(const Shop& shop) { return shop.folder() / "walk-backups"; }

private:
    Shop& shop_;
    std::uint64_t seed_;
    std::mt19937_64 random_;
    std::vector<const CommandEntry*> commands_;
    std::vector<int> weights_;  // how often each is chosen, against the others
};

// Every copy of the shop the program made in `shop`'s folders: its backups and its safety copies.
std::vector<std::filesystem::path> copies_made(const Shop& shop);

}  // namespace kilomark::testing
