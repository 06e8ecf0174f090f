#pragma once
// The sample shop's files: deleting a database file with its write-ahead-log companions, and the
// rename that puts a finished build in place.
#include <filesystem>
#include <string>

namespace kilomark {

inline constexpr const char* kSampleBuildingFile = "sample-building.db";

// "sample.db" in the same folder with the file name replaced.
inline std::filesystem::path sample_building_path(const std::filesystem::path& sample_file) {
    return sample_file.parent_path() / kSampleBuildingFile;
}

// A regular file, not a folder and not a symbolic link.
bool is_regular_database_file(const std::filesystem::path& path);

// Deletes the file, then its "-wal" and "-shm" companions. A missing file counts as deleted; any other
// failure is tried again after 50 ms, 21 attempts in all. Throws CommandError.
void remove_database_files(const std::filesystem::path& path);

// Deletes only the "-wal" and "-shm" companions, with the same patience. Throws CommandError.
void remove_log_companions(const std::filesystem::path& path);

// Renames `from` to `to` (replacing `to` when it exists). Throws CommandError.
void rename_sample_database(const std::filesystem::path& from, const std::filesystem::path& to);

std::string format_sample_save_error(const std::exception& error);

}  // namespace kilomark
