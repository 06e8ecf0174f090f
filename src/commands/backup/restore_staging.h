#pragma once
// The restored content is finished in a scratch file of the data folder before it reaches the shop's
// file, so that the shop receives the backup's records, its current schema, `sample_open` "0" and the
// restore's history row in one transaction: a kill leaves either the old shop or all of the new one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "sqlite/connection.h"

namespace kilomark {

inline constexpr const char* kRestoreStagingFile = "restore-staging.db";

struct RestoreRecord {
    std::string source_text;  // the history row's destination: the file restored from
    std::int64_t created_at = 0;
    std::string message;
};

// Removes the scratch file and its companions, what a killed restore left included. Best effort.
void remove_restore_staging(const std::filesystem::path& staging) noexcept;

// Copies `backup` into a fresh scratch file at `staging` (reporting its pages to `progress`), gives it
// `page_size` (0: the backup's own), brings it to the current schema and checks it
// whole: it is refused when that schema is not exactly a fresh shop's (no trigger, view, table, index or
// column more or less, no constraint changed), when a reference leads nowhere or when a row is outside
// the limits the writers keep. Nothing of the shop is read or written. Answers the open connection on
// the scratch file. CommandError with the failing step's text.
Connection stage_restored_content(Connection& backup, const std::filesystem::path& staging, int page_size = 0,
                                  const std::function<void(std::int64_t done, std::int64_t total)>& progress = {});

// Marks the sample shop closed in the staged content (a backup taken while it was open says "1") and
// adds the restore's history row. CommandError on failure.
void record_restore(Connection& staged, const RestoreRecord& record);

}  // namespace kilomark
