/*
 * Builds the SpreadsheetML text of the workbook as strings: the fixed parts (content types,
 * relationships, the workbook part, the styles) and each worksheet as a head, data rows and a
 * tail. A worksheet is made by worksheet_head, then one RowXml per data row from row 2 on, each
 * closed with end(), then worksheet_tail. Head and tail both read the outline's row count, so that
 * count must be final before the head is made. Every text that reaches the XML goes through
 * append_escaped. Style numbers and relationship ids are fixed here and must agree across
 * styles_xml, the cells, workbook_xml and workbook_relationships_xml.
 */
#include "commands/export/workbook_xml.h"

#include <charconv>

namespace kilomark {

namespace {

constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view kDocumentRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Every part begins with it and one line feed.
constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Positions in the cellXfs list of styles_xml: 0 is the default, 1 the header and 2 money, so
// reordering those xf entries changes what these cells show.
constexpr int kHeaderStyle = 1;
constexpr int kMoneyStyle = 2;

// 24 bytes hold the longest signed 64-bit value, "-9223372036854775808", which is 20 characters.
std::string decimal(std::int64_t value) {
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The code point that starts at `at`, read leniently (a broken sequence reads as its first byte).
char32_t code_point_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // A stray continuation byte, or a sequence cut off by the end of the text, is returned as the
    // lead byte itself; continuation bytes are masked, not checked.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || at + length > text.size()) return lead;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // Example: the no-break space C2 A0 keeps 0x02, then adds 0x20, giving 0xA0.
    char32_t point = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (byte(at + i) & 0x3F);
    return point;
}

// The start of the last code point of a non-empty text.
std::size_t last_code_point(std::string_view text) {
    // Steps back over at most three continuation bytes (10xxxxxx), so a run of stray continuations
    // stops four bytes from the end instead of walking the whole text.
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80 && text.size() - at < 4) --at;
    return at;
}

// White space as the page's regular expressions know it (\s).
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The first and last code points of the already escaped text decide whether the cell gets
// xml:space="preserve"; escaping never removes white space, because tab, line feed and carriage
// return pass through unchanged.
bool needs_preserve(std::string_view escaped) {
    return !escaped.empty() &&
           (is_white_space(code_point_at(escaped, 0)) ||
            is_white_space(code_point_at(escaped, last_code_point(escaped))));
}

}  // namespace

void append_escaped(std::string& out, std::string_view text) {
    std::size_t plain = 0;  // the start of the run of bytes copied as they are
    // Flushes the unchanged bytes since `plain`, writes the replacement (empty to drop), and moves
    // `plain` past the `length` replaced bytes. Example: "a<b" copies "a" and writes "&lt;", and
    // the final append adds "b".
    const auto skip = [&](std::size_t at, std::size_t length, std::string_view replacement) {
        out.append(text.substr(plain, at - plain));
        out.append(replacement);
        plain = at + length;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&': skip(i, 1, "&amp;"); break;
            case '<': skip(i, 1, "&lt;"); break;
            case '>': skip(i, 1, "&gt;"); break;
            case '"': skip(i, 1, "&quot;"); break;
            // These three controls are allowed in XML 1.0 and stay in the run.
            case '\t':
            case '\n':
            case '\r': break;
            default:
                // Bytes from 0x80 up reach here and are copied as they are; only EF BF BE and EF
                // BF BF are taken out.
                if (c < 0x20) {
                    skip(i, 1, "");
                } else if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                           (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
                    skip(i, 3, "");  // U+FFFE, U+FFFF
                    // Together with the loop's own ++i this steps over all three bytes of the
                    // dropped sequence.
                    i += 2;
                }
        }
    }
    // The run after the last replaced byte; for text with nothing to replace, this is the whole
    // text.
    out.append(text.substr(plain));
}

std::string column_letters(std::size_t index) {
    std::string letters;
    // Each step takes a letter from (n - 1) % 26 and continues with (n - 1) / 26; the minus one
    // gives base 26 with no zero digit. Example: index 27 gives n 28 and letter B, then n 1 and
    // letter A, so "AB".
    for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

void append_thousandths(std::string& out, std::int64_t thousandths) {
    const bool negative = thousandths < 0;
    // In unsigned arithmetic so that the most negative value has a magnitude too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(thousandths) : thousandths;
    if (negative) out += '-';
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, magnitude / 1000).ptr);
    std::uint64_t fraction = magnitude % 1000;
    if (fraction == 0) return;
    // Trailing zeros of the three fraction digits are dropped, and `places` counts the digits
    // left. The padding below restores the leading zeros that to_chars omits. Example: 1050 has
    // fraction 50, which becomes 5 with 2 places and is written "05", giving "1.05"; 1005 keeps 5
    // with 3 places, giving "1.005".
    int places = 3;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    out += '.';
    const auto end = std::to_chars(digits, digits + sizeof digits, fraction).ptr;
    out.append(static_cast<std::size_t>(places - (end - digits)), '0');
    out.append(digits, end);
}

// The row number is turned into text once and reused in every cell reference. `out` and `columns`
// are held by reference, so both must outlive the RowXml.
RowXml::RowXml(std::string& out, const std::vector<SheetColumn>& columns, std::int64_t row)
    : out_(out), columns_(columns), row_number_(decimal(row)) {
    out_ += "<row r=\"";
    out_ += row_number_;
    out_ += "\">";
}

// Opens a cell with its reference and leaves the tag open for the caller's type or style
// attribute. Example: column 2 of row 7 gives <c r="C7".
void RowXml::reference() {
    out_ += "<c r=\"";
    out_ += column_letters(column_);
    out_ += row_number_;
    out_ += '"';
}

void RowXml::text(std::string_view value) {
    // An empty text writes no cell and only moves on to the next column, so the cells carry
    // explicit references and may skip letters.
    if (value.empty()) {
        ++column_;
        return;
    }
    reference();
    out_ += " t=\"inlineStr\"><is><t";
    // `start` is just after "<t", where " xml:space" goes; whether it is needed is known only
    // after escaping, so it is inserted afterwards.
    const std::size_t start = out_.size();
    out_ += '>';
    append_escaped(out_, value);
    if (needs_preserve(std::string_view(out_).substr(start + 1))) out_.insert(start, " xml:space=\"preserve\"");
    out_ += "</t></is></c>";
    ++column_;
}

void RowXml::numeric(std::string_view digits) {
    // A cell past the last declared column counts as text. Text columns store numbers as inline
    // strings, money cells carry style 2, and plain numbers carry no style.
    const CellFormat format = column_ < columns_.size() ? columns_[column_].format : CellFormat::text;
    if (format == CellFormat::text) {
        text(digits);
        return;
    }
    reference();
    if (format == CellFormat::money) out_ += " s=\"" + decimal(kMoneyStyle) + "\"";
    out_ += "><v>";
    out_ += digits;
    out_ += "</v></c>";
    ++column_;
}

void RowXml::number(std::int64_t value) {
    char digits[24];
    // The view into the stack buffer stays valid for the whole call, including the text path,
    // which copies it into out_.
    numeric({digits, std::to_chars(digits, digits + sizeof digits, value).ptr});
}

void RowXml::quantity(std::int64_t thousandths) {
    std::string digits;
    append_thousandths(digits, thousandths);
    numeric(digits);
}

void RowXml::end() { out_ += "</row>"; }

namespace {

// A sheet with no columns still yields column A, so the ranges stay well formed.
std::string last_column_letters(const SheetOutline& sheet) {
    return column_letters(sheet.columns.empty() ? 0 : sheet.columns.size() - 1);
}

// Row 1 is the header, so data runs from row 2 to rows + 1: 3 columns and 10 rows give "A1:C11".
std::string used_range(const SheetOutline& sheet) {
    return "A1:" + last_column_letters(sheet) + decimal(sheet.rows + 1);
}

// A part's declaration and the start tag of its root element in `space`, still open for attributes.
std::string part_opening(std::string_view root, std::string_view space) {
    std::string out(kXmlDeclaration);
    out += '<';
    out += root;
    out += " xmlns=\"";
    out += space;
    out += '"';
    return out;
}

std::string escaped(std::string_view text) {
    std::string out;
    append_escaped(out, text);
    return out;
}

}  // namespace

std::string worksheet_head(const SheetOutline& sheet) {
    std::string out = part_opening("worksheet", kMainNamespace);
    // The dimension is written before any data row, which is why the outline's row count must
    // already be final.
    out += "><dimension ref=\"" + used_range(sheet) + "\"/>";
    // The sheet reads right to left, and row 1 is frozen above a pane starting at A2, so the
    // header stays in view while scrolling.
    out += "<sheetViews><sheetView rightToLeft=\"1\" workbookViewId=\"0\">"
           "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
           "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"18\"/><cols>";
    for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
        const std::string number = decimal(static_cast<std::int64_t>(i + 1));
        out += "<col min=\"" + number + "\" max=\"" + number + "\" width=\"" + decimal(sheet.columns[i].width) +
               "\" customWidth=\"1\"/>";
    }
    // sheetData is left open after the header row; the caller appends the data rows and then
    // worksheet_tail.
    out += "</cols><sheetData><row r=\"1\">";
    for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
        out += "<c r=\"" + column_letters(i) + "1\" s=\"" + decimal(kHeaderStyle) + "\" t=\"inlineStr\"><is><t>";
        append_escaped(out, sheet.columns[i].header);
        out += "</t></is></c>";
    }
    out += "</row>";
    return out;
}

std::string worksheet_tail(const SheetOutline& sheet) {
    std::string out = "</sheetData>";
    // Written only when there are data rows, over the same range as the dimension; this matches
    // the hidden _FilterDatabase names in workbook_xml, which use the same rows > 0 test.
    if (sheet.rows > 0) out += "<autoFilter ref=\"" + used_range(sheet) + "\"/>";
    out += "</worksheet>";
    return out;
}

std::string worksheet_path(std::size_t number) {
    return "xl/worksheets/sheet" + decimal(static_cast<std::int64_t>(number)) + ".xml";
}

std::string content_types_xml(std::size_t sheet_count) {
    std::string out = part_opening("Types", kContentTypesNamespace);
    out += "><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    // Sheet parts are numbered from 1, as in worksheet_path and workbook_relationships_xml.
    for (std::size_t i = 1; i <= sheet_count; ++i) {
        out += "<Override PartName=\"/" + worksheet_path(i) +
               "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    out += "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>";
    return out;
}

std::string root_relationships_xml() {
    std::string out = part_opening("Relationships", kRelationshipsNamespace);
    out += "><Relationship Id=\"rId1\" Type=\"";
    out += kDocumentRelationships;
    out += "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    return out;
}

std::string workbook_relationships_xml(std::size_t sheet_count) {
    std::string out = part_opening("Relationships", kRelationshipsNamespace);
    out += ">";
    const auto relationship = [&](std::size_t id, std::string_view type, const std::string& target) {
        out += "<Relationship Id=\"rId" + decimal(static_cast<std::int64_t>(id)) + "\" Type=\"";
        out += kDocumentRelationships;
        out += type;
        out += "\" Target=\"" + target + "\"/>";
    };
    // Sheet i gets relationship rId i, which the r:id values of workbook_xml rely on; styles takes
    // the next id after the last sheet.
    for (std::size_t i = 1; i <= sheet_count; ++i) {
        relationship(i, "/worksheet", "worksheets/sheet" + decimal(static_cast<std::int64_t>(i)) + ".xml");
    }
    relationship(sheet_count + 1, "/styles", "styles.xml");
    out += "</Relationships>";
    return out;
}

// Each sheet with rows gets a hidden filter name whose localSheetId is that sheet's position (from 0)
// among all the sheets, so it stays on its own sheet whichever others are empty.
std::string workbook_xml(const std::vector<SheetOutline>& sheets) {
    std::string out = part_opening("workbook", kMainNamespace);
    out += " xmlns:r=\"";
    out += kDocumentRelationships;
    out += "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    std::string filters;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string id = decimal(static_cast<std::int64_t>(i + 1));
        // sheetId and r:id are both i + 1, while localSheetId below counts from 0.
        out += "<sheet name=\"" + escaped(sheets[i].name) + "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
        if (sheets[i].rows == 0) continue;
        std::string quoted = "'";
        // In a formula reference the sheet name is quoted and each apostrophe is doubled; for
        // example a'b with 3 columns and 10 rows gives 'a''b'!$A$1:$C$11. The whole reference is
        // then escaped again for XML.
        for (const char c : sheets[i].name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        quoted += "'!$A$1:$" + last_column_letters(sheets[i]) + "$" + decimal(sheets[i].rows + 1);
        filters += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" +
                   decimal(static_cast<std::int64_t>(i)) + "\" hidden=\"1\">" + escaped(quoted) + "</definedName>";
    }
    out += "</sheets>";
    if (!filters.empty()) out += "<definedNames>" + filters + "</definedNames>";
    out += "</workbook>";
    return out;
}

// Tahoma 11; style 1 is the bold header on a shaded fill, style 2 money with grouped digits.
std::string styles_xml() {
    // The cellXfs entries are in the order kHeaderStyle and kMoneyStyle assume; the money entry
    // points at custom number format 164.
    std::string out = part_opening("styleSheet", kMainNamespace);
    out += "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0\"/></numFmts>"
           "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Tahoma\"/><family val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Tahoma\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill>"
           "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFE9E7EF\"/><bgColor indexed=\"64\"/>"
           "</patternFill></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
           "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
    return out;
}

}  // namespace kilomark
