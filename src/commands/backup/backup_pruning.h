#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kilomark {

inline constexpr std::string_view kBackupFilePrefix = "kilomark-";
inline constexpr std::string_view kSafetyCopyPrefix = "before-restore-";
inline constexpr std::size_t backup_keep_count = 7;

// True for prefix + "YYYY-MM-DD_hh-mm-ss" + ".db", or with "-" and a number before ".db" (a second copy
// of the same second): digits and separators in place, compared byte for byte; digit values are not
// checked.
bool is_backup_file_name(std::string_view name, std::string_view prefix = kBackupFilePrefix);

// The name of backup form for a stamp: prefix + stamp + ".db" for the first copy of that second, then
// prefix + stamp + "-2.db", "-3.db", ... for the `nth`.
std::string backup_file_name(std::string_view prefix, const std::string& stamp, int nth = 1);

// When each copy of a folder was made: file name -> the id of the history row that names it. Ids grow
// with every row written, whatever the clock said, so they order the copies as they were made.
struct MadeOrder {
    std::map<std::string, std::int64_t> rows;
    // Where the names without a row stand among the rows; none: before all of them.
    std::optional<std::int64_t> unnamed_at;
};

// Keeps the newest `backup_keep_count` names of `folder` of backup form with `prefix` and deletes the
// older ones. Newest by `made`, not by the date in the names (a clock once set wrong would otherwise
// keep its copies for good); names without a row stand where `made` puts them, among themselves in
// the order of their stamps. `just_written` is never deleted. Fails silently.
void prune_backup_folder(const std::filesystem::path& folder, std::string_view just_written, std::string_view prefix,
                         const MadeOrder& made) noexcept;

}  // namespace kilomark
