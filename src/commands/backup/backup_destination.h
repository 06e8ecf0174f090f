#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "store/store.h"

namespace kilomark {

inline constexpr const char* kDefaultBackupFolderName = "Kilomark Backups";

// The user's Documents folder: the XDG documents directory, else $HOME/Documents.
std::optional<std::filesystem::path> documents_folder();

// The backup folder in effect for the file `db` opens: the stored `backup_destination` as stored when
// its trimmed form is not empty, else Documents/"Kilomark Backups", else the empty text.
std::string resolve_backup_destination(const Database& db);

}  // namespace kilomark
