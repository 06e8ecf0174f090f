#pragma once
#include <cstdint>
#include <filesystem>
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

// Keeps the `backup_keep_count` names of `folder` of backup form with `prefix` made last and deletes
// the older ones. Made last by the folder's order (copy_order.h), not by the date in the names (a clock
// once set wrong would otherwise keep its copies for good); names the order does not know (copied in
// from elsewhere, or made before the order was kept) stand before all others, among themselves in the
// order of their stamps. `just_written` is never deleted. Fails silently.
void prune_backup_folder(const std::filesystem::path& folder, std::string_view just_written,
                         std::string_view prefix) noexcept;

}  // namespace kilomark
