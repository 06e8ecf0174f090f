#include "commands/export/export_target.h"

#include <glib.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/command_error.h"
#include "base/failure_kind.h"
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

// What the system's error means for the file the owner chose, in Persian: the owner reads no English.
std::string save_failure_sentence(const std::error_code& error) {
    const std::error_condition condition = error.default_error_condition();
    const int code = condition.category() == std::generic_category() ? condition.value() : 0;
    if (const FailureKind kind = failure_of_errno(code); kind != FailureKind::other) return failure_sentence(kind);
    switch (code) {
        case EISDIR:
            return "نام انتخابشده یک پوشه است؛ نام یک فایل را انتخاب کنید";
        case EEXIST:
            return "نام انتخابشده فایل معمولی نیست؛ نام دیگری انتخاب کنید";
        case ENOENT:
            return "پوشه انتخابشده وجود ندارد";
        case ENOTDIR:
            return "بخشی از مسیر انتخابشده پوشه نیست";
        case ENAMETOOLONG:
            return "نام یا مسیر فایل بیش از اندازه بلند است";
        case ELOOP:
            return "پیوندهای مسیر انتخابشده بیش از اندازه تو در تو هستند";
        case EIO:
            return "دیسک در نوشتن خطا داد؛ دیسک را بررسی کنید";
        case EBUSY:
        case ETXTBSY:
            return "فایل در دست برنامه دیگری است؛ آن برنامه را ببندید و دوباره امتحان کنید";
        default:
            return "خطای سیستم شماره " + std::to_string(code);
    }
}

}  // namespace

void saving_export_file(const std::function<void()>& write) {
    std::error_code failed;
    try {
        write();
    } catch (const std::system_error& e) {
        failed = e.code();
    }
    // Thrown outside the handler, so the reply does not add the system's English words again.
    if (failed) throw CommandError("ذخیره فایل ناموفق بود: " + save_failure_sentence(failed));
}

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
