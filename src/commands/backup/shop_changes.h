#pragma once
// Whether the shop changed since its newest backup, kept across starts in a small file of the data
// folder, so that the daily backup does not depend on the clock for it (a computer with a flat clock
// battery starts at the same moment every day). The first change after a backup creates the file; a
// backup sets it aside as it begins (a change made meanwhile marks the shop again), removes it once the
// copy is whole and recorded, and puts it back when it fails; a start puts back one a killed backup left
// aside. The file counts the starts that found the shop changed and could make no backup.
#include <filesystem>
#include <optional>

namespace kilomark {

inline constexpr const char* kChangedSinceBackupFile = "changed-since-backup";

// Starts without a backup after which the home page says so.
inline constexpr int kStartsWithoutBackupAlert = 2;

// A command that changes the shop's records is about to run. One system call when the mark is there
// already. Best effort.
void mark_shop_changed(const std::filesystem::path& data_folder) noexcept;

// True when the shop changed since its newest backup.
bool shop_changed_since_backup(const std::filesystem::path& data_folder) noexcept;

// A backup begins: sets the mark aside and answers the starts it counted, none when there was no mark.
std::optional<int> take_change_mark(const std::filesystem::path& data_folder) noexcept;

// The backup is whole and recorded: the mark it set aside is done with.
void settle_change_mark(const std::filesystem::path& data_folder) noexcept;

// The backup failed: the mark again, with the starts it had counted.
void put_back_change_mark(const std::filesystem::path& data_folder, int starts) noexcept;

// A start: a mark a killed backup had set aside is put back, as a failed backup puts it back.
void recover_change_mark(const std::filesystem::path& data_folder) noexcept;

// The shop now holds other content (a restore): no mark, nor one set aside.
void clear_change_mark(const std::filesystem::path& data_folder) noexcept;

// A start found the shop changed since its newest backup and made none: counted on the mark.
void count_start_without_backup(const std::filesystem::path& data_folder) noexcept;

// The starts counted on the mark (0 without one).
int starts_without_backup(const std::filesystem::path& data_folder) noexcept;

}  // namespace kilomark
