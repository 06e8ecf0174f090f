#pragma once
// The shop's books are the owner's alone: the data folder and its backups folder are made readable by
// their owner only (0700), and what an older version left readable by every account is tightened.
#include <filesystem>
#include <system_error>

namespace kilomark {

// Makes `folder` (with any missing parent, made as usual) for its owner alone. An existing folder that
// the program's own account owns, not reached through a link, loses the group's and others' rights;
// any other is left as it is. Answers the system's error when it cannot be made or is not a folder.
std::error_code make_private_folder(const std::filesystem::path& folder);

// The files directly in `folder` (the shop's files, their logs, the backups) that the program's account
// owns lose the group's and others' rights; links, folders and other accounts' files are left as they are.
void keep_files_private(const std::filesystem::path& folder) noexcept;

}  // namespace kilomark
