#include "commands/export/export_target.h"

#include <glib.h>

#include <system_error>

#include "command_error.h"
#include "commands/backup/path_text.h"
#include "commands/export/export_file_name.h"

namespace kilomark {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUnusableLocation = "مسیر انتخابشده قابل استفاده نیست";

// A local file path from the dialog's answer: a path as it is, a file URL of this machine turned into
// its path; anything else (another machine, another scheme, a relative name) is not usable.
fs::path local_path_of(const fs::path& chosen) {
    if (chosen.is_absolute()) return chosen;
    gchar* host = nullptr;
    gchar* name = g_filename_from_uri(chosen.c_str(), &host, nullptr);
    const bool local = name && (!host || std::string_view(host) == "localhost");
    fs::path path = local ? fs::path(name) : fs::path();
    g_free(name);
    g_free(host);
    if (path.empty() || !path.is_absolute()) throw CommandError(kUnusableLocation);
    return path;
}

// The dialog confirms replacing only the name the user picked. When adding the extension names another
// file that already exists, the dialog is shown once more with that full name proposed, so that keeping
// it means confirming it there; a second unconfirmed name is refused.
std::optional<fs::path> ask_target(ShellPort& shell, SaveDialogRequest request, const ExportFormat& format) {
    for (int round = 1;; ++round) {
        const auto chosen = shell.ask_save_path(request);
        if (!chosen) return std::nullopt;
        const fs::path picked = local_path_of(*chosen);
        const fs::path target = with_format_extension(picked, format);
        std::error_code ignored;
        if (target == picked || !fs::exists(fs::symlink_status(target, ignored))) return target;
        if (round == 2) {
            throw CommandError("فایل «" + path_text(target.filename()) + "» از قبل وجود دارد؛ نام دیگری انتخاب کنید");
        }
        request.default_folder = target.parent_path();
        request.default_name = target.filename().string();
    }
}

}  // namespace

std::optional<std::filesystem::path> ask_export_target(ShellPort& shell, std::string_view file_name,
                                                       const ExportFormat& format) {
    const std::string extension(format.name);
    SaveDialogRequest request{
        .title = "",
        .default_folder = {},
        .default_name = clean_export_file_name(file_name) + "." + extension,
        .filters = {FileFilter{format.filter_label, {extension}}},
    };
    return ask_target(shell, std::move(request), format);
}

}  // namespace kilomark
