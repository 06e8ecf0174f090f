#pragma once
#include <filesystem>

namespace kilomark {

// Flushes a written file to the disk (fsync). Throws std::system_error with the system's error.
void sync_file_to_disk(const std::filesystem::path& file);
// Flushes a folder's entries (a new or renamed name in it). Best effort: some file systems refuse it,
// and the file's own data is already on the disk by then.
void sync_folder_to_disk(const std::filesystem::path& folder) noexcept;

}  // namespace kilomark
