#pragma once
// The steps a backup and a restore's safety copy share: the folder made, a whole copy of the shop under
// a stamped name of its own, a failure recorded in the history, and the folder pruned to the copies made
// last.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "store/store.h"

namespace kilomark {

struct CopyKind {
    std::string_view prefix;
    const char* copy_failure;
    // The sentence for a folder that cannot be made.
    std::string (*folder_failure)(const std::filesystem::path& folder, const std::error_code& error);
};

extern const CopyKind kBackupCopy;  // "kilomark-" names
extern const CopyKind kSafetyCopy;  // "before-restore-" names

// Creates `folder` (made absolute) with its parents, writes a whole copy of the active file of `db` into
// it named by `now` (write_whole_copy) and prunes the folder's copies of that kind (prune_backup_folder,
// in the order they were made); answers the copy's path. With `on_damaged`, a shop too damaged for SQLite to
// copy is handed to it with a free name of the folder instead. A failure leaves a failed history row,
// named after the stamp's first name, and is thrown (CommandError).
std::filesystem::path make_stamped_copy(const Database& db, const std::filesystem::path& folder, const CopyKind& kind,
                                        std::int64_t now,
                                        const std::function<void(const std::filesystem::path&)>& on_damaged = {});

}  // namespace kilomark
