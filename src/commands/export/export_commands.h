#pragma once
// Reports and export: the report rows of a period, the export of all records, the spreadsheet workbook of
// every record with its progress and cancel, and saving an export file that the interface produced.
#include "app/app.h"
#include "args/args.h"
#include "base/reply.h"

namespace kilomark {

Reply get_report_rows(const Args& args, App& app);
Reply export_records(const Args& args, App& app);
Reply save_export_file(const Args& args, App& app);
Reply export_workbook(const Args& args, App& app);
Reply get_export_progress(const Args& args, App& app);
Reply cancel_export(const Args& args, App& app);

}  // namespace kilomark
