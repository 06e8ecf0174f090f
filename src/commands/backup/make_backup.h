#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

#include "commands/backup/backup_result.h"
#include "store/store.h"

namespace kilomark {

// Copies the active file of `db` (callers pass a value without the sample flag, so "kilomark.db") into
// destination/"kilomark-<stamp of now>.db", or the next number of that second when two backups share
// it (written under a temporary name from one read snapshot while saves go on, flushed to the disk and
// only then renamed, so a backup name always holds a whole copy), prunes the folder to the seven
// backups made last and records the history row. Without a destination the "backups"
// folder of the data folder is used. `scheduled` selects the result sentence. Clears the mark of a shop
// changed since its newest backup (shop_changes.h), and puts it back on failure. CommandError on
// failure; a failure also leaves a history row with success 0 and the failure's text, or is kept in
// memory when the history cannot take it.
BackupResult make_backup(const Database& db, const std::optional<std::filesystem::path>& destination,
                         bool scheduled, std::int64_t now);

}  // namespace kilomark
