// The spreadsheet workbook of every record, written by the core straight from the database to the file
// the user chooses: row by row into a file beside it, renamed into place once whole. The page follows
// the work with get_export_progress and may stop it with cancel_export; a stopped export leaves no file.
#include "base/clock.h"
#include "commands/backup/path_text.h"
#include "commands/export/database_records.h"
#include "commands/export/export_commands.h"
#include "commands/export/export_target.h"
#include "commands/export/workbook_writer.h"
#include "files/replace_file.h"

namespace kilomark {

namespace {

// Ends the export's run however the command ends.
class ExportRun {
public:
    explicit ExportRun(ExportProgress& progress) : progress_(progress) {
        if (!progress_.try_start()) throw CommandError("خروجی اکسل دیگری در حال ساخت است");
    }
    ~ExportRun() { progress_.finish(); }
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

private:
    ExportProgress& progress_;
};

const ExportFormat& xlsx_format() {
    static constexpr std::uint8_t kZipSignature[] = {0x50, 0x4B, 0x03, 0x04};
    return check_export_content("xlsx", kZipSignature);
}

}  // namespace

Reply export_workbook(const Args&, App& app) {
    ExportProgress& progress = export_progress();
    const ExportRun run(progress);
    JalaliText dates;
    const ExportContext context = export_context(app.database(), now_unix_seconds());

    const auto target = ask_export_target(app.shell(), workbook_file_name(context, dates), xlsx_format());
    if (!target) return Reply::null();
    Connection conn = open_active_connection(app.database());
    const auto write = [&](int fd) {
        DatabaseRecords records(conn);
        write_workbook(fd, records, context, dates, &progress);
    };
    try {
        saving_export_file([&] {
            with_db_error(kExportReadFailed, [&] {
                replace_file_with(*target, write, Replacement{.noted = &app.unfinished_files()});
            });
        });
    } catch (const ExportCancelled&) {
        return Reply::null();
    }
    return Reply::of(json(path_text(*target)));
}

Reply get_export_progress(const Args&, App&) { return Reply::of(export_progress().snapshot()); }

Reply cancel_export(const Args&, App&) {
    export_progress().request_cancel();
    return Reply::null();
}

}  // namespace kilomark
