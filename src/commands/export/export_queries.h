#pragma once
// The eight lists of every record, in their order: each list's columns and the query that reads them.
// The export of all records answers them as one JSON document; the spreadsheet export writes them to the
// workbook row by row.
#include <optional>
#include <vector>

#include "commands/export/row_lists.h"

namespace kilomark {

// The failure of any of the eight reads, followed by the database's own words.
inline constexpr const char* kExportReadFailed = "خواندن اطلاعات برای خروجی اکسل ناموفق بود";

// Balances and paid amounts summed from one scan each, for the lists that carry them; nullopt where the
// rows hold what only the SQL expressions themselves answer as defined, and the lists then use those.
struct ExportSums {
    std::optional<SumsById> party_balances;
    std::optional<SumsById> invoice_payments;
};
ExportSums read_export_sums(Connection& conn);

// accounts, parties, products, invoices, invoiceLines, money, cheques, stock. The lists point into `sums`.
std::vector<RowList> export_lists(const ExportSums& sums);

}  // namespace kilomark
