/*
 * Keeps at most 50 backup failures for each data folder in one process-wide map behind a mutex.
 * Adding a failure drops the oldest one past that limit. Reading copies the list out newest first,
 * and forgetting removes the folder's whole entry.
 */
#include "commands/backup/kept_backup_failures.h"

#include <map>
#include <mutex>

namespace kilomark {

namespace {

// As many as the history list shows.
constexpr std::size_t kKeptFailures = 50;

struct Kept {
    std::mutex mutex;
    std::map<std::filesystem::path, std::vector<KeptBackupFailure>> by_shop;  // oldest first
};

Kept& kept() {
    static Kept instance;
    return instance;
}

}  // namespace

void keep_backup_failure(const std::filesystem::path& data_folder, KeptBackupFailure failure) {
    std::lock_guard lock(kept().mutex);
    auto& failures = kept().by_shop[data_folder];
    failures.push_back(std::move(failure));
    // Each call adds exactly one failure, so erasing the front once is enough to hold the list at
    // 50: the 51st failure pushes out the oldest.
    if (failures.size() > kKeptFailures) failures.erase(failures.begin());
}

std::vector<KeptBackupFailure> kept_backup_failures(const std::filesystem::path& data_folder) {
    std::lock_guard lock(kept().mutex);
    const auto found = kept().by_shop.find(data_folder);
    if (found == kept().by_shop.end()) return {};
    return {found->second.rbegin(), found->second.rend()};
}

void forget_backup_failures(const std::filesystem::path& data_folder) {
    std::lock_guard lock(kept().mutex);
    kept().by_shop.erase(data_folder);
}

}  // namespace kilomark
