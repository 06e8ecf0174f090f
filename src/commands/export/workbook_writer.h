#pragma once
// Writes the spreadsheet workbook of every record to a file, row by row: no sheet and no list is ever
// held whole, so memory stays the same whatever the shop's size.
#include "commands/export/export_progress.h"
#include "commands/export/export_record_source.h"
#include "commands/export/jalali_text.h"
#include "commands/export/workbook_sheets.h"
#include "store.h"

namespace kilomark {

// The business name and currency stored in the shop, and the export's time.
ExportContext export_context(const Database& db, std::int64_t now);
// "<business name> - 1403-01-09", proposed in the save dialog (which cleans it and adds the extension).
std::string workbook_file_name(const ExportContext& context, JalaliText& dates);

// Writes the whole workbook to `fd` from its start. `progress`, when given, follows the sheets and rows
// and may stop the work (ExportCancelled). Write failures throw std::system_error; the source's own.
void write_workbook(int fd, ExportRecordSource& source, const ExportContext& context, JalaliText& dates,
                    ExportProgress* progress = nullptr);

}  // namespace kilomark
