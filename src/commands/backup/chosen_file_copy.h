#pragma once
// A file the user chose (a backup to restore) is read through a copy in the data folder: SQLite opens
// a file in log mode with "-shm" and "-wal" files beside it, which must not appear beside the user's
// file, and nothing the reads do may touch it. The file's own log, when it has one, is part of its
// content and is copied with it.
#include <filesystem>

namespace kilomark {

inline constexpr const char* kChosenCopyPrefix = "chosen-copy-";

class ChosenFileCopy {
public:
    // Copies `chosen` (and "<chosen>-wal" when present) into a new file of `data_folder`. CommandError
    // with the Persian reason when it cannot.
    ChosenFileCopy(const std::filesystem::path& chosen, const std::filesystem::path& data_folder);
    // Removes the copy and every companion SQLite made beside it.
    ~ChosenFileCopy();
    ChosenFileCopy(const ChosenFileCopy&) = delete;
    ChosenFileCopy& operator=(const ChosenFileCopy&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Removes the copies a killed run left in `data_folder`. Best effort.
void remove_chosen_file_copies(const std::filesystem::path& data_folder) noexcept;

}  // namespace kilomark
