#pragma once
// Where the spreadsheet export reads its records: the eight lists of every record, each row the values of
// its list's columns, in their order (export_queries.h). The database is the program's source; the
// tests also read the same lists from a document of the export of all records.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace kilomark {

enum class ExportList { accounts, parties, products, invoices, invoice_lines, money, cheques, stock };
inline constexpr std::size_t kExportListCount = 8;

// A column's value as read: a null, an integer (flags are 0 or 1) or a text; a text stays valid until the next row is read.
struct ColumnValue {
    enum class Kind { null, integer, text } kind = Kind::null;
    std::int64_t integer = 0;
    std::string_view text;

    bool is_null() const { return kind == Kind::null; }
};
using RowValues = std::span<const ColumnValue>;

class ExportRecordSource {
public:
    virtual ~ExportRecordSource() = default;
    // The number of rows the list has; for_each then reads exactly that many.
    virtual std::int64_t count(ExportList list) = 0;
    // Hands each row of the list to `row`, in the list's order.
    virtual void for_each(ExportList list, const std::function<void(RowValues)>& row) = 0;
};

}  // namespace kilomark
