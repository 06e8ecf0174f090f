#pragma once
// The order in which the backups and safety copies of a folder were made, kept in a small file beside
// them: one name a line, written as each copy takes its name. The shop's own history cannot serve: a
// restore replaces it with the backup's, and a clock set wrong dates copies out of order. The file
// outlives both, and a program installed again over the same folders.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kilomark {

inline constexpr std::string_view kCopyOrderFile = ".kilomark-order";
// The order being rewritten; a kill may leave it, and the next copy into the folder removes it.
inline constexpr std::string_view kCopyOrderRewrite = ".kilomark-order.new";

// When each copy of a folder was made: its name -> its place (a later copy has a greater place).
using MadeOrder = std::map<std::string, std::int64_t>;

// Appends `name` to the folder's order and flushes it to the disk. Called before the copy takes that
// name, so a kill between leaves a line for a name that is not there, which counts for nothing; never a
// copy that the order does not know. Throws std::system_error (a copy that cannot be placed in the order
// is no backup).
void record_copy_made(const std::filesystem::path& folder, const std::string& name);

// The folder's order; empty when it has none or it cannot be read.
MadeOrder copies_made_in(const std::filesystem::path& folder) noexcept;

// Drops the lines of copies pruning removed, so the order does not grow for ever. Best effort.
void forget_copies(const std::filesystem::path& folder, const std::set<std::string>& removed) noexcept;

}  // namespace kilomark
