// Saves an export file the interface produced (a workbook, or an invoice as PDF or JPEG) where the user
// chooses in the save dialog, after its size, format and leading signature pass inspection.
#include "commands/backup/path_text.h"
#include "commands/export/export_commands.h"
#include "commands/export/export_format.h"
#include "commands/export/export_target.h"
#include "files/replace_file.h"

namespace kilomark {

Reply save_export_file(const Args& args, App& app) {
    const auto file_name = args.text("fileName");
    const auto format_name = args.text("format");
    std::vector<std::uint8_t> short_data;
    const auto data = args.bytes_view("data", short_data);  // a large file is not copied again
    const ExportFormat& format = check_export_content(format_name, data);

    const auto target = ask_export_target(app.shell(), file_name, format);
    if (!target) return Reply::null();
    saving_export_file([&] { replace_file(*target, data, Replacement{.noted = &app.unfinished_files()}); });
    return Reply::of(json(path_text(*target)));
}

}  // namespace kilomark
