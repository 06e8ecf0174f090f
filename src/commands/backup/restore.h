#pragma once
#include <filesystem>
#include <functional>

#include "base/clock.h"
#include "commands/backup/backup_result.h"
#include "store/store.h"

namespace kilomark {

// Called once the chosen file has passed every check, before anything reads or writes the shop.
using BeforeTouchingShop = std::function<void()>;

// Replaces the content of the active file of `db` with the backup at `source`: the file is checked
// fully first (a refused file leaves the shop, its log and its safety copies as they were), a safety copy of the current content goes to the data folder's "backups", the backup is
// copied in with SQLite's online backup, the migrations bring it to the current schema, the sample shop
// is marked closed in "kilomark.db" and the restore is recorded in the restored history. CommandError
// on failure.
BackupResult restore_from_file(const Database& db, const std::filesystem::path& source, const Clock& clock,
                               const BeforeTouchingShop& before_touching_shop = [] {});

}  // namespace kilomark
