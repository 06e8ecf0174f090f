#pragma once
// The blocking job of open_sample: reopen "sample.db", or build a fresh one in "sample-building.db" and
// swap it in; then record in "kilomark.db" that the sample shop is open and raise the sample flag.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/clock.h"
#include "commands/sample/sample_files.h"

namespace kilomark {

using SampleFlag = std::shared_ptr<std::atomic<bool>>;
using RenameFile = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

// `clock` is read once, at the start. Throws CommandError with the failing step's text.
void build_sample_shop(const std::filesystem::path& folder, const SampleFlag& flag, bool fresh,
                       const Clock& clock = now_unix_seconds);

// Prepares an existing "sample.db" (migrations, seed rows) and refuses it when its schema is not exactly
// a fresh shop's, when it fails "PRAGMA integrity_check", or when a row's reference leads nowhere or a
// row is outside the limits the writers keep. Throws CommandError.
void prepare_existing_sample(const std::filesystem::path& sample);

// Puts the finished building file in the place of "sample.db" with one rename over the old file (whose
// log is first folded in and whose "-wal" and "-shm" are deleted), then deletes the building file's
// companions. A kill at any moment leaves a whole "sample.db", old or new. The flag is left as it is,
// so a command that starts meanwhile stays on the side it was on and never reaches "kilomark.db" while
// the sample shop is open; when the swap fails and no "sample.db" is there, the flag is lowered, since
// it would point at a missing file.
void swap_in_sample_file(const std::filesystem::path& building, const std::filesystem::path& sample,
                         const SampleFlag& flag, const RenameFile& rename = rename_sample_database);

}  // namespace kilomark
