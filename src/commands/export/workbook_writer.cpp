#include "commands/export/workbook_writer.h"

#include <algorithm>
#include <array>

#include "command_error.h"
#include "commands/export/stored_zip_stream.h"
#include "settings.h"

namespace kilomark {

namespace {

// Rows are gathered into pieces of about this size before they go to the container.
constexpr std::size_t kPieceBytes = 256 * 1024;

struct Outlines {
    std::vector<SheetOutline> sheets;
    // The rows the export goes through: those of every sheet, and before them those of the lists the
    // summary is added up from, so the bar moves from the start rather than waiting for the first sheet.
    std::int64_t work_rows = 0;
};

Outlines outline(const std::vector<SheetLayout>& layouts, ExportRecordSource& source) {
    Outlines outlines;
    std::array<std::int64_t, kExportListCount> list_rows{};
    for (const SheetLayout& layout : layouts) {
        const std::int64_t rows = layout.list ? source.count(*layout.list) : kSummaryRows;
        if (layout.list) list_rows[static_cast<std::size_t>(*layout.list)] = rows;
        outlines.sheets.push_back(SheetOutline{layout.name, layout.columns, rows});
        outlines.work_rows += rows;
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
                    ExportProgress* progress) {
    const std::vector<SheetLayout> layouts = workbook_sheets(context.currency_label);
    const Outlines outlines = outline(layouts, source);
    if (progress) progress->set_sheet(layouts.front().name, outlines.work_rows);

    SummaryTotals totals;
    for (const ExportList list : kSummaryLists) {
        source.for_each(list, [&](RowValues row) {
            if (progress) progress->check_cancel();
            totals.add(list, row);
            if (progress) progress->add_rows(1);
        });
    }

    StoredZipStream zip(fd);
    const auto part = [&](const std::string& name, const std::string& text) {
        zip.begin_entry(name);
        zip.write(text);
        zip.end_entry();
    };
    part("[Content_Types].xml", content_types_xml(layouts.size()));
    part("_rels/.rels", root_relationships_xml());
    part("xl/workbook.xml", workbook_xml(outlines.sheets));
    part("xl/_rels/workbook.xml.rels", workbook_relationships_xml(layouts.size()));
    part("xl/styles.xml", styles_xml());

    std::string piece;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const SheetLayout& layout = layouts[i];
        const SheetOutline& sheet = outlines.sheets[i];
        if (progress) progress->set_sheet(layout.name, outlines.work_rows);
        zip.begin_entry(worksheet_path(i + 1));
        piece = worksheet_head(sheet);
        if (!layout.list) {
            write_summary_rows(piece, layout, totals, context, dates);
            if (progress) progress->add_rows(kSummaryRows);
        } else {
            std::int64_t written = 0;
            source.for_each(*layout.list, [&](RowValues row) {
                if (progress) progress->check_cancel();
                RowXml cells(piece, layout.columns, ++written + 1);
                layout.write_row(cells, row, dates);
                cells.end();
                if (piece.size() >= kPieceBytes) {
                    zip.write(piece);
                    piece.clear();
                }
                if (progress) progress->add_rows(1);
            });
            // The header and the filter already name the counted rows: a list that changed would not match.
            if (written != sheet.rows) throw CommandError("اطلاعات در میانه ساخت فایل تغییر کرد؛ دوباره امتحان کنید");
        }
        piece += worksheet_tail(sheet);
        zip.write(piece);
        piece.clear();
        zip.end_entry();
    }
    zip.finish();
}

}  // namespace kilomark
