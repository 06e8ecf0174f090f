#pragma once
// Puts new content in place of a file in one step: the bytes go to a file of the program's own beside
// the target, are flushed to the disk and then renamed over it. Readers see the old file or the new one,
// never a half-written one, and a failure leaves the target as it was and nothing beside it.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "files/unfinished_files.h"

namespace kilomark {

struct Replacement {
    // Where the file written aside is noted, so that a run killed meanwhile leaves nothing for good.
    UnfinishedFiles* noted = nullptr;
    // Permission bits the new file gets besides those of the file it replaces.
    mode_t added_mode = 0;
};

// An existing regular target keeps its permissions, and one that may not be written is refused as a plain
// write would be. A symbolic link is itself replaced: the file it names is never written. A folder is
// refused (EISDIR), and so is anything else that is not a regular file, such as a named pipe (EEXIST).
// Throws std::system_error with the system's error.
void replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> data,
                  const Replacement& how = {});

// The same for content too large to hold: `write` writes it to the new file's descriptor, from its start.
// Anything `write` throws removes the new file, leaves the target as it was, and passes on.
void replace_file_with(const std::filesystem::path& target, const std::function<void(int fd)>& write,
                       const Replacement& how = {});

}  // namespace kilomark
