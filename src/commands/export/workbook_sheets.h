#pragma once
// The layout of the spreadsheet export: its nine sheets in order (summary, invoices, lines, money,
// cheques, parties, products, accounts, stock movements), each sheet's columns with their widths and
// formats, and how each record becomes a row: labels in Persian, Jalali dates, quantities in units.
#include <optional>
#include <string>
#include <vector>

#include "commands/export/export_record_source.h"
#include "commands/export/jalali_text.h"
#include "commands/export/workbook_xml.h"

namespace kilomark {

struct ExportContext {
    std::string business_name;
    std::string currency_label;  // "تومان" or "ریال"
    std::int64_t now = 0;        // the export's time, Unix seconds
};

// The figures of the summary sheet, added up from the lists in kSummaryLists.
struct SummaryTotals {
    std::int64_t account_balances = 0;
    std::int64_t owed_to_shop = 0;
    std::int64_t owed_by_shop = 0;
    std::int64_t stock_value = 0;
    std::int64_t sales = 0, sales_amount = 0;
    std::int64_t purchases = 0, purchases_amount = 0;
    std::int64_t received_cheques_pending = 0;
    std::int64_t issued_cheques_pending = 0;
    std::int64_t unpaid_expenses = 0;

    void add(ExportList list, RowValues row);
};
inline constexpr ExportList kSummaryLists[] = {ExportList::accounts, ExportList::parties,  ExportList::products,
                                               ExportList::invoices, ExportList::money, ExportList::cheques};

using RowWriter = void (*)(RowXml& cells, RowValues row, JalaliText& dates);

struct SheetLayout {
    std::string name;
    std::vector<SheetColumn> columns;
    std::optional<ExportList> list;  // none for the summary
    RowWriter write_row = nullptr;
};

std::vector<SheetLayout> workbook_sheets(const std::string& currency_label);

// The summary sheet's data rows.
inline constexpr std::int64_t kSummaryRows = 14;
void write_summary_rows(std::string& out, const SheetLayout& sheet, const SummaryTotals& totals,
                        const ExportContext& context, JalaliText& dates);

}  // namespace kilomark
