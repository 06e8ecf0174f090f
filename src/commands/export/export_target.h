#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "app/shell_port.h"
#include "commands/export/export_format.h"

namespace kilomark {

// Runs `write`, which puts an export file in place; a failure of the system becomes "ذخیره فایل ناموفق بود",
// ": " and a Persian sentence that says what stood in the way.
void saving_export_file(const std::function<void()>& write);

// Asks in the save dialog where an export file goes, proposing `file_name` cleaned and with the format's
// extension. Answers the local path to write, or nothing when the user cancelled. The path has the format's
// extension; when adding it names a file the user did not confirm, the dialog asks once more.
std::optional<std::filesystem::path> ask_export_target(ShellPort& shell, std::string_view file_name,
                                                       const ExportFormat& format);

}  // namespace kilomark
