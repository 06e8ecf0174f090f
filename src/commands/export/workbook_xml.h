#pragma once
// The SpreadsheetML text of the workbook: escaped texts, cell references, cells, and the fixed parts
// around the worksheets (content types, relationships, the workbook part, the styles).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kilomark {

// Number cells are plain or money (grouped digits); a text column writes numbers as their text.
enum class CellFormat { text, number, money };

struct SheetColumn {
    std::string header;
    int width;  // in the spreadsheet's character units
    CellFormat format = CellFormat::text;
};

// One sheet's name, columns and number of data rows, as the parts that describe it need them.
struct SheetOutline {
    std::string name;
    std::vector<SheetColumn> columns;
    std::int64_t rows = 0;
};

// Drops what XML 1.0 cannot carry (C0 controls but tab, line feed and carriage return; U+FFFE; U+FFFF),
// then escapes & < > and " (apostrophes stay). Appends to `out`.
void append_escaped(std::string& out, std::string_view text);
// Column letters in bijective base 26: 0 is A, 25 is Z, 26 is AA.
std::string column_letters(std::size_t index);
// A quantity in thousandths as the shortest decimal of its value in units: 1500 is 1.5, -250 is -0.25.
void append_thousandths(std::string& out, std::int64_t thousandths);

// Writes one data row's cells in column order; a cell that is empty writes nothing.
class RowXml {
public:
    RowXml(std::string& out, const std::vector<SheetColumn>& columns, std::int64_t row);
    RowXml(const RowXml&) = delete;
    RowXml& operator=(const RowXml&) = delete;

    void text(std::string_view value);
    void number(std::int64_t value);
    void quantity(std::int64_t thousandths);
    void empty() { ++column_; }
    // Closes the row.
    void end();

private:
    void numeric(std::string_view digits);
    void reference();

    std::string& out_;
    const std::vector<SheetColumn>& columns_;
    std::string row_number_;
    std::size_t column_ = 0;
};

// The worksheet part up to its first data row, and from after its last one.
std::string worksheet_head(const SheetOutline& sheet);
std::string worksheet_tail(const SheetOutline& sheet);

std::string content_types_xml(std::size_t sheet_count);
std::string root_relationships_xml();
std::string workbook_xml(const std::vector<SheetOutline>& sheets);
std::string workbook_relationships_xml(std::size_t sheet_count);
std::string styles_xml();
std::string worksheet_path(std::size_t number);  // from 1

}  // namespace kilomark
