#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

#include "commands/export/export_format.h"
#include "shell_port.h"

namespace kilomark {

// A write of an export file that failed, followed by the system's own words.
inline constexpr const char* kSaveFailed = "ذخیره فایل ناموفق بود";

// Asks in the save dialog where an export file goes, proposing `file_name` cleaned and with the format's
// extension. Answers the local path to write, or nothing when the user cancelled. The path has the format's
// extension; when adding it names a file the user did not confirm, the dialog asks once more.
std::optional<std::filesystem::path> ask_export_target(ShellPort& shell, std::string_view file_name,
                                                       const ExportFormat& format);

}  // namespace kilomark
