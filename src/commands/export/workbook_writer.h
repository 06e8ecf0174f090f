#pragma once
// Writes the spreadsheet workbook of every record to a file, row by row: no sheet and no list is ever
// held whole, so memory stays the same whatever the shop's size.
#include "commands/export/export_progress.h"
#include "commands/export/export_record_source.h"
#include "commands/export/jalali_text.h"
#include "commands/export/stored_zip_stream.h"
#include "commands/export/workbook_sheets.h"
#include "store/store.h"

namespace kilomark {

// The business name and currency stored in the shop, and the export's time.
ExportContext export_context(const Database& db, std::int64_t now);
// "<business name> - 1403-01-09", proposed in the save dialog (which cleans it and adds the extension).
std::string workbook_file_name(const ExportContext& context, JalaliText& dates);

// The most rows a sheet of the format holds, its header row included.
inline constexpr std::int64_t kSheetRowLimit = 1'048'576;

// What the workbook must fit: tests lower them to reach continued sheets and the container's 64-bit form
// with a small shop.
struct WorkbookLimits {
    std::int64_t sheet_rows = kSheetRowLimit;  // rows of one sheet, its header included; at least 2
    std::uint64_t zip64_from = kZip64From;      // sizes and offsets from here on in the 64-bit form
};

// Writes the whole workbook to `fd` from its start. A list with more rows than a sheet holds goes on in
// further sheets of the same columns right after it, named after it with their number ("اقلام فاکتورها (2)").
// `progress`, when given, follows the sheets and rows and may stop the work (ExportCancelled). Write
// failures throw std::system_error; the source's own.
void write_workbook(int fd, ExportRecordSource& source, const ExportContext& context, JalaliText& dates,
                    ExportProgress* progress = nullptr, const WorkbookLimits& limits = {});

}  // namespace kilomark
