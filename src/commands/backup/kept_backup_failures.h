#pragma once
// Backup failures the shop's history could not take (its file full or unwritable): kept in memory for
// the backup card and the home page's alert until a backup is recorded again, so no failure goes
// unseen.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kilomark {

struct KeptBackupFailure {
    std::string destination;
    std::int64_t created_at = 0;
    std::string message;
};

// Keeps a failure for the shop of `data_folder`.
void keep_backup_failure(const std::filesystem::path& data_folder, KeptBackupFailure failure);

// The failures kept for the shop of `data_folder`, the one made last first.
std::vector<KeptBackupFailure> kept_backup_failures(const std::filesystem::path& data_folder);

// A backup was recorded: the history shows the state from now on.
void forget_backup_failures(const std::filesystem::path& data_folder);

}  // namespace kilomark
