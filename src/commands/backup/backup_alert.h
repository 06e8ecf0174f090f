#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace kilomark {

// What the home page must say about backups that only the core knows, whatever the clock says: a
// failure the history could not take (kept_backup_failures.h), or a shop that changed over several
// starts without a new backup (shop_changes.h). None when neither holds.
std::optional<std::string> backup_alert(const std::filesystem::path& data_folder);

}  // namespace kilomark
