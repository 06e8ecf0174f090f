#pragma once
#include <filesystem>
#include <string_view>

namespace kilomark {

inline constexpr std::string_view kBackupFilePrefix = "kilomark-";
inline constexpr std::string_view kSafetyCopyPrefix = "before-restore-";
inline constexpr std::size_t backup_keep_count = 7;

// True for prefix + "YYYY-MM-DD_hh-mm-ss.db": digits and separators in place, compared byte for byte;
// digit values are not checked.
bool is_backup_file_name(std::string_view name, std::string_view prefix = kBackupFilePrefix);

// Keeps the newest `backup_keep_count` names of `folder` of backup form with `prefix` (by their stamps)
// and deletes the older ones. `just_written` is never deleted, even when other names carry later
// stamps. Fails silently.
void prune_backup_folder(const std::filesystem::path& folder, std::string_view just_written,
                         std::string_view prefix = kBackupFilePrefix) noexcept;

}  // namespace kilomark
