#include "commands/export/workbook_writer.h"

#include <algorithm>
#include <array>

#include "base/command_error.h"
#include "commands/export/stored_zip_stream.h"
#include "store/settings.h"

namespace kilomark {

namespace {

// Rows are gathered into pieces of about this size before they go to the container.
constexpr std::size_t kPieceBytes = 256 * 1024;

struct Outlines {
    std::vector<SheetOutline> sheets;
    std::vector<std::size_t> first_sheet;  // of each layout, in `sheets`
    // The rows the export goes through: those of every sheet, and before them those of the lists the
    // summary is added up from, so the bar moves from the start rather than waiting for the first sheet.
    std::int64_t work_rows = 0;
};

// A list's sheets after its first are named after it with their number, from 2; the longest name stays
// well within the 31 characters a sheet's name may have.
std::string continued_sheet_name(const std::string& name, std::int64_t number) {
    return name + " (" + std::to_string(number) + ")";
}

Outlines outline(const std::vector<SheetLayout>& layouts, ExportRecordSource& source, std::int64_t sheet_rows) {
    Outlines outlines;
    const std::int64_t rows_per_sheet = sheet_rows - 1;  // below the header
    std::array<std::int64_t, kExportListCount> list_rows{};
    for (const SheetLayout& layout : layouts) {
        outlines.first_sheet.push_back(outlines.sheets.size());
        if (!layout.list) {
            outlines.sheets.push_back(SheetOutline{layout.name, layout.columns, kSummaryRows});
            outlines.work_rows += kSummaryRows;
            continue;
        }
        const std::int64_t rows = source.count(*layout.list);
        list_rows[static_cast<std::size_t>(*layout.list)] = rows;
        outlines.work_rows += rows;
        // An empty list keeps its one sheet, with the header alone.
        const std::int64_t sheets = std::max<std::int64_t>(1, (rows + rows_per_sheet - 1) / rows_per_sheet);
        for (std::int64_t n = 1; n <= sheets; ++n) {
            outlines.sheets.push_back(SheetOutline{n == 1 ? layout.name : continued_sheet_name(layout.name, n),
                                                   layout.columns,
                                                   std::min(rows_per_sheet, rows - (n - 1) * rows_per_sheet)});
        }
    }
    for (const ExportList list : kSummaryLists) outlines.work_rows += list_rows[static_cast<std::size_t>(list)];
    return outlines;
}

}  // namespace

ExportContext export_context(const Database& db, std::int64_t now) {
    const TarvoData tarvo = read_tarvo_data(db);
    return {tarvo.tarvo_name, tarvo.currency_unit == "rial" ? "ریال" : "تومان", now};
}

std::string workbook_file_name(const ExportContext& context, JalaliText& dates) {
    std::string date = dates.date(context.now);
    std::replace(date.begin(), date.end(), '/', '-');
    return context.business_name + " - " + date;
}

void write_workbook(int fd, ExportRecordSource& source, const ExportContext& context, JalaliText& dates,
                    ExportProgress* progress, const WorkbookLimits& limits) {
    const std::vector<SheetLayout> layouts = workbook_sheets(context.currency_label);
    const Outlines outlines = outline(layouts, source, limits.sheet_rows);
    if (progress) progress->set_sheet(layouts.front().name, outlines.work_rows);

    SummaryTotals totals;
    for (const ExportList list : kSummaryLists) {
        source.for_each(list, [&](RowValues row) {
            if (progress) progress->check_cancel();
            totals.add(list, row);
            if (progress) progress->add_rows(1);
        });
    }

    StoredZipStream zip(fd, limits.zip64_from);
    const auto part = [&](const std::string& name, const std::string& text) {
        zip.begin_entry(name);
        zip.write(text);
        zip.end_entry();
    };
    const std::size_t sheet_count = outlines.sheets.size();
    part("[Content_Types].xml", content_types_xml(sheet_count));
    part("_rels/.rels", root_relationships_xml());
    part("xl/workbook.xml", workbook_xml(outlines.sheets));
    part("xl/_rels/workbook.xml.rels", workbook_relationships_xml(sheet_count));
    part("xl/styles.xml", styles_xml());

    std::string piece;
    const auto begin_sheet = [&](std::size_t index) {
        if (progress) progress->set_sheet(outlines.sheets[index].name, outlines.work_rows);
        zip.begin_entry(worksheet_path(index + 1));
        piece = worksheet_head(outlines.sheets[index]);
    };
    const auto end_sheet = [&](std::size_t index) {
        piece += worksheet_tail(outlines.sheets[index]);
        zip.write(piece);
        piece.clear();
        zip.end_entry();
    };
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const SheetLayout& layout = layouts[i];
        std::size_t sheet = outlines.first_sheet[i];
        begin_sheet(sheet);
        if (!layout.list) {
            write_summary_rows(piece, layout, totals, context, dates);
            if (progress) progress->add_rows(kSummaryRows);
            end_sheet(sheet);
            continue;
        }
        // The headers and the filters already name the counted rows: a list that changed would not match.
        const auto changed = [] { return CommandError("اطلاعات در میانه ساخت فایل تغییر کرد؛ دوباره امتحان کنید"); };
        const std::size_t end = i + 1 < layouts.size() ? outlines.first_sheet[i + 1] : sheet_count;
        std::int64_t in_sheet = 0;
        source.for_each(*layout.list, [&](RowValues row) {
            if (progress) progress->check_cancel();
            if (in_sheet == outlines.sheets[sheet].rows) {
                if (sheet + 1 == end) throw changed();
                end_sheet(sheet);
                begin_sheet(++sheet);
                in_sheet = 0;
            }
            RowXml cells(piece, layout.columns, ++in_sheet + 1);
            layout.write_row(cells, row, dates);
            cells.end();
            if (piece.size() >= kPieceBytes) {
                zip.write(piece);
                piece.clear();
            }
            if (progress) progress->add_rows(1);
        });
        if (sheet + 1 != end || in_sheet != outlines.sheets[sheet].rows) throw changed();
        end_sheet(sheet);
    }
    zip.finish();
}

}  // namespace kilomark
