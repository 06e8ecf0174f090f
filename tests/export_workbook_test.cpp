// The spreadsheet workbook the core writes: byte for byte the workbook of the committed small-shop
// fixture (made by the page's writer before the core took the work over), the same from the database as
// from the export document, a container that Python's zipfile reads, lists past a sheet's rows in further
// sheets read back by Python and LibreOffice, and the command around it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "commands/export/database_records.h"
#include "commands/export/stored_zip_stream.h"
#include "commands/export/workbook_writer.h"
#include "files/replace_file.h"
#include "fixture_files.h"
#include "read_back_tools.h"
#include "test_support.h"

namespace kilomark {
namespace {

namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;
using testing::python_zip_report;

// Folder of the committed workbook fixtures. small-shop.json holds the context and the export
// document, and small-shop.xlsx holds the expected bytes.
const fs::path kFixtures = fs::path(KILOMARK_FIXTURES_DIR) / "workbook";
// Indexed by the ExportList value, so this order must match the enum's. Each name is also a key of
// the export document.
const char* const kWorkbookListKeys[kExportListCount] = {"accounts", "parties", "products", "invoices",
                                                  "invoiceLines", "money", "cheques", "stock"};

// The lists of a document that export_records answers, read as the database's rows are.
class DocumentRecords final : public ExportRecordSource {
public:
    explicit DocumentRecords(ordered_json document) : document_(std::move(document)) {}

    // The count comes from the same array that for_each walks, so the two always agree for every
    // list.
    std::int64_t count(ExportList list) override { return static_cast<std::int64_t>(rows(list).size()); }

    // Turns each JSON row into the column values a database row would give, in the object's key
    // order. Strings become text, booleans become the integers 1 and 0, and other non-null numbers
    // become 64-bit integers. A null leaves its ColumnValue default-constructed.
    void for_each(ExportList list, const std::function<void(RowValues)>& row) override {
        for (const ordered_json& object : rows(list)) {
            std::vector<ColumnValue> fields;
            for (const auto& [key, value] : object.items()) {
                ColumnValue field;
                if (value.is_string()) {
                    field.kind = ColumnValue::Kind::text;
                    field.text = value.get_ref<const std::string&>();
                } else if (value.is_boolean()) {
                    field.kind = ColumnValue::Kind::integer;
                    field.integer = value.get<bool>() ? 1 : 0;
                } else if (!value.is_null()) {
                    field.kind = ColumnValue::Kind::integer;
                    field.integer = value.get<std::int64_t>();
                }
                fields.push_back(field);
            }
            row(RowValues(fields));
        }
    }

private:
    // at() throws for a missing key, so a document that lacks one of the lists fails the test
    // instead of exporting it as empty.
    const ordered_json& rows(ExportList list) const { return document_.at(kWorkbookListKeys[static_cast<int>(list)]); }
    ordered_json document_;
};

// Reads the whole file in binary mode so bytes compare exactly; a file that cannot be opened reads
// as an empty string.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The workbook as the core writes it, read back whole.
std::string workbook_of(ExportRecordSource& source, const ExportContext& context, const fs::path& file,
                        ExportProgress* progress = nullptr, const WorkbookLimits& limits = {}) {
    // Dates are written in UTC, so the workbook's bytes do not depend on the machine's zone.
    JalaliText dates("UTC");
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_GE(fd, 0);
    write_workbook(fd, source, context, dates, progress, limits);
    ::close(fd);
    return read_bytes(file);
}

TEST(ExportWorkbook, TheSmallShopFixtureByteForByte) {
    const auto fixture = ordered_json::parse(testing::read_text_file(kFixtures / "small-shop.json"));
    const auto& c = fixture.at("context");
    // The context fields come from the fixture, so the inputs and the expected bytes live
    // together.
    const ExportContext context{c.at("tarvoName"), c.at("currencyLabel"), c.at("now")};
    DocumentRecords records(fixture.at("document"));
    testing::TempFolder folder;

    const std::string written = workbook_of(records, context, folder.path() / "shop.xlsx");
    const std::string want = read_bytes(kFixtures / "small-shop.xlsx");
    // Equal sizes are asserted first, which also makes the three-iterator std::mismatch below stay
    // inside both strings.
    ASSERT_EQ(written.size(), want.size());
    EXPECT_TRUE(written == want) << "first difference at byte "
                                 << std::mismatch(written.begin(), written.end(), want.begin()).first - written.begin();
}

TEST(ExportWorkbook, FromTheDatabaseAsFromTheExportDocument) {
    testing::Shop shop;
    auto conn = shop.connect();
    testing::run_fixture(conn, "small_shop.sql");
    const auto document = shop.call("export_records");
    ASSERT_TRUE(document.ok) << document.error;
    // The name holds <, & and quotes to exercise XML escaping. The time is the instant the Jalali
    // test shows as 1403/01/09 12:00 in UTC.
    const ExportContext context{"تعمیرگاه <آزمون> & 'پسران'", "ریال", 1'711'627'200};

    DocumentRecords from_document(ordered_json::parse(document.json));
    const std::string want = workbook_of(from_document, context, shop.folder() / "document.xlsx");
    ExportProgress progress;
    // Progress must be started before the writer reports into it, as the cancel test also does.
    ASSERT_TRUE(progress.try_start());
    std::string written;
    {
        DatabaseRecords from_database(conn);
        written = workbook_of(from_database, context, shop.folder() / "database.xlsx", &progress);
    }
    EXPECT_TRUE(written == want);
    EXPECT_FALSE(conn.in_transaction()) << "the read transaction ends with the records";
    const auto state = progress.snapshot();
    EXPECT_EQ(state["done"], state["total"]);
    EXPECT_EQ(state["sheet"], "گردش کالا") << "the last sheet written";
    // The report's first line is None for a healthy archive, as in the stored-zip test at the end
    // of this file.
    EXPECT_EQ(python_zip_report(shop.folder() / "database.xlsx").substr(0, 5), "None\n");
}

// A list with more rows than a sheet holds goes on in further sheets named after it with their number,
// each with the header, the frozen first row and a filter of its own rows. Read back by Python and by
// LibreOffice, each list's rows across its sheets are the rows of its one sheet when nothing is split, in
// order. Lowered limits bring the small shop past them: a list of exactly a sheet's rows, lists that end
// part way into a further sheet, an empty list, and in the last case every size and offset in the
// container's 64-bit form too (which the LibreOffice of Debian 12 cannot open, so Python alone reads it).
TEST(ExportWorkbook, ListsPastASheetsRowsGoOnInFurtherSheets) {
    auto fixture = ordered_json::parse(testing::read_text_file(kFixtures / "small-shop.json"));
    // Emptying the cheques leaves one list with no rows, the case where a list still gets one
    // sheet holding only its header.
    fixture["document"]["cheques"] = ordered_json::array();
    const ExportContext context{"تعمیرگاه 'پسران'", "تومان", 1'711'627'200};
    const struct {
        const char* name;
        WorkbookLimits limits;
    } cases[] = {
        {"whole", {}},
        {"three-rows", {.sheet_rows = 3}},
        {"five-rows", {.sheet_rows = 5}},
        {"three-rows-64-bit", {.sheet_rows = 3, .zip64_from = 1000}},
    };
    testing::TempFolder folder;
    std::vector<fs::path> files;
    for (const auto& test : cases) {
        DocumentRecords records(fixture.at("document"));
        files.push_back(folder.path() / (std::string(test.name) + ".xlsx"));
        const std::string bytes = workbook_of(records, context, files.back(), nullptr, test.limits);
        // The 64-bit end record must appear only in the case whose zip64_from is lowered below
        // kZip64From.
        EXPECT_EQ(bytes.find("PK\x06\x06") != std::string::npos, test.limits.zip64_from != kZip64From)
            << test.name << ": the 64-bit end record only when asked for";
        const std::string unzip = testing::unzip_test_report(files.back());
        // unzip's own test of the archive must report no errors for every case.
        EXPECT_NE(unzip.find("No errors detected"), std::string::npos) << test.name << ": " << unzip;
    }
    // Round-trips through text so the read-back result becomes ordered_json, comparable with the
    // fixture's type.
    const auto as_read = [](const nlohmann::json& read) { return ordered_json::parse(read.dump()); };
    // All files but the last go to one read-back that also runs LibreOffice into a folder of its
    // own. The last file is read by Python alone.
    ordered_json read = as_read(testing::workbook_read_back({files.begin(), files.end() - 1}, folder.path() / "libreoffice"));
    read.push_back(as_read(testing::workbook_read_back({files.back()})[0]));
    read.back()["libreoffice"] = read[1]["libreoffice"];  // the same sheets as the three-row case, shown alike
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        // A read without sheets means the reader failed, and bad must be null for every file.
        ASSERT_TRUE(read[c].contains("sheets")) << cases[c].name << ": " << read[c].dump();
        EXPECT_TRUE(read[c]["bad"].is_null()) << cases[c].name;
    }

    const ordered_json& whole = read[0];
    std::int64_t listed = 0;
    // Each sheet's rows minus its header. The unsplit total must equal every document row plus
    // kSummaryRows.
    for (const auto& sheet : whole["sheets"]) listed += static_cast<std::int64_t>(sheet["rows"].size()) - 1;
    std::int64_t records = kSummaryRows;
    for (const auto& [key, rows] : fixture["document"].items()) records += static_cast<std::int64_t>(rows.size());
    EXPECT_EQ(listed, records) << "every record on the unsplit sheets";

    for (std::size_t c = 1; c < std::size(cases); ++c) {
        const ordered_json& split = read[c];
        // sheet_rows counts the header, so a limit of 3 leaves 2 records a sheet.
        const std::int64_t per_sheet = cases[c].limits.sheet_rows - 1;
        std::size_t at = 0;
        for (const auto& list : whole["sheets"]) {
            const std::string name = list["name"];
            const auto& header = list["rows"][0];
            const std::string last_column = header.back()[0];
            const auto data_rows = static_cast<std::int64_t>(list["rows"].size()) - 1;
            // Ceiling division: 5 records at 2 a sheet give (5 + 1) / 2 = 3 sheets. An empty list
            // still gets 1 sheet, and the sheet named خلاصه is never split.
            const std::int64_t sheets =
                name == "خلاصه" ? 1 : std::max<std::int64_t>(1, (data_rows + per_sheet - 1) / per_sheet);
            ordered_json rows = ordered_json::array(), shown_rows = ordered_json::array();
            // at walks the split workbook's sheets alongside the unsplit lists, so the sheets must
            // follow the lists' order with no gaps.
            for (std::int64_t n = 1; n <= sheets; ++n, ++at) {
                ASSERT_LT(at, split["sheets"].size()) << cases[c].name;
                const auto& sheet = split["sheets"][at];
                // Further sheets take the list's name, a space and their number in parentheses,
                // like "name (2)".
                const std::string sheet_name = n == 1 ? name : name + " (" + std::to_string(n) + ")";
                const std::string where = std::string(cases[c].name) + ", " + sheet_name;
                ASSERT_EQ(sheet["name"], sheet_name) << cases[c].name << ", sheet " << at + 1;
                EXPECT_EQ(sheet["rows"][0], header) << where;
                EXPECT_TRUE(sheet["frozen"].get<bool>()) << where;
                const auto here = static_cast<std::int64_t>(sheet["rows"].size()) - 1;
                if (name != "خلاصه") EXPECT_LE(here, per_sheet) << where;
                // Only an empty list may have a sheet with nothing but its header.
                EXPECT_TRUE(here > 0 || data_rows == 0) << where << ": no sheet without rows of its list";
                // The header is row 1, so a sheet of 2 records ends at row 3. With a last column
                // of M, the filter is A1:M3 and the defined name is the quoted sheet name with
                // $A$1:$M$3.
                const std::string last_row = std::to_string(here + 1);
                if (here > 0) {
                    EXPECT_EQ(sheet["filter"], "A1:" + last_column + last_row) << where;
                    EXPECT_EQ(sheet["filter_name"], "'" + sheet_name + "'!$A$1:$" + last_column + "$" + last_row)
                        << where;
                } else {
                    // A sheet with no records has neither a filter nor a defined name.
                    EXPECT_TRUE(sheet["filter"].is_null() && sheet["filter_name"].is_null()) << where;
                }
                for (std::size_t r = 1; r < sheet["rows"].size(); ++r) rows.push_back(sheet["rows"][r]);
                // LibreOffice's view of each sheet, keyed by sheet name, must repeat the unsplit
                // header, and its rows are gathered to be compared across all of the list's
                // sheets.
                const auto& csv = split["libreoffice"][sheet_name];
                ASSERT_FALSE(csv.empty()) << where;
                EXPECT_EQ(csv[0], whole["libreoffice"][name][0]) << where << ": the header as LibreOffice shows it";
                for (std::size_t r = 1; r < csv.size(); ++r) shown_rows.push_back(csv[r]);
            }
            ordered_json want = list["rows"];
            want.erase(want.begin());
            // The records of all of a list's sheets, joined, must be the unsplit sheet's rows
            // without the header, in the same order.
            EXPECT_EQ(rows, want) << cases[c].name << ", " << name << ": every row, in order";
            ordered_json want_shown = whole["libreoffice"][name];
            want_shown.erase(want_shown.begin());
            EXPECT_EQ(shown_rows, want_shown) << cases[c].name << ", " << name << ": as LibreOffice reads them";
        }
        // Once every list is matched, the split workbook may hold no further sheet.
        EXPECT_EQ(at, split["sheets"].size()) << cases[c].name << ": no other sheet";
    }
    EXPECT_EQ(read[1]["sheets"].size(), 18u) << "the shop's lists of 2 to 5 rows at two rows a sheet";
}

// Every row the export reads moves the bar, against a total known before the first: the lists the summary
// adds up (read before any sheet is written) as much as the sheets' own rows.
TEST(ExportWorkbook, EveryRowReadMovesTheProgress) {
    struct Seen {
        std::int64_t done;
        std::int64_t total;
    };
    class Watched final : public ExportRecordSource {
    public:
        Watched(ExportRecordSource& source, ExportProgress& progress) : source_(source), progress_(progress) {}
        // Counts pass through unchanged, so the total the writer sets up front comes from the
        // wrapped source.
        std::int64_t count(ExportList list) override { return source_.count(list); }
        void for_each(ExportList list, const std::function<void(RowValues)>& row) override {
            // The row is handed on first and the progress is sampled only afterwards, so each
            // sample shows the count after that row was handled.
            source_.for_each(list, [&](RowValues record) {
                row(record);
                const auto state = progress_.snapshot();
                seen.push_back({state["done"].get<std::int64_t>(), state["total"].get<std::int64_t>()});
            });
        }
        std::vector<Seen> seen;

    private:
        ExportRecordSource& source_;
        ExportProgress& progress_;
    };

    const auto fixture = ordered_json::parse(testing::read_text_file(kFixtures / "small-shop.json"));
    DocumentRecords records(fixture.at("document"));
    ExportProgress progress;
    ASSERT_TRUE(progress.try_start());
    Watched watched(records, progress);
    testing::TempFolder folder;
    workbook_of(watched, {"x", "تومان", 0}, folder.path() / "shop.xlsx", &progress);

    const auto& seen = watched.seen;
    // More than 20 rows, so the checks below cover many steps.
    ASSERT_GT(seen.size(), 20u);
    const std::int64_t total = progress.snapshot()["total"].get<std::int64_t>();
    EXPECT_EQ(progress.snapshot()["done"].get<std::int64_t>(), total);
    // Every sample must already see the final total, proving it was known before the first row.
    // done must rise strictly with each row, and the first sample must be above zero.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(seen[i].total, total) << "row " << i;
        ASSERT_GT(seen[i].done, i == 0 ? 0 : seen[i - 1].done) << "row " << i << " of " << seen.size();
    }
}

TEST(ExportWorkbook, StopsWhenCancelledAndTheFileNeverAppears) {
    testing::Shop shop;
    auto conn = shop.connect();
    testing::run_fixture(conn, "small_shop.sql");
    ExportProgress progress;
    ASSERT_TRUE(progress.try_start());
    // The cancel is requested before writing starts, so the write cannot run to its end.
    progress.request_cancel();
    JalaliText dates("UTC");
    const fs::path target = shop.folder() / "out" / "shop.xlsx";
    fs::create_directories(target.parent_path());
    // replace_file_with hands the callback a descriptor. When the callback throws, the exception
    // must reach the test and the folder must stay empty.
    EXPECT_THROW(replace_file_with(target,
                                   [&](int fd) {
                                       DatabaseRecords records(conn);
                                       write_workbook(fd, records, {"x", "تومان", 0}, dates, &progress);
                                   }),
                 ExportCancelled);
    EXPECT_TRUE(fs::is_empty(target.parent_path())) << "neither the workbook nor its file aside is left";
    // The read transaction of DatabaseRecords must end even when the write throws.
    EXPECT_FALSE(conn.in_transaction());
}

TEST(ExportWorkbook, TheCommandAsksWhereAndWritesTheWorkbook) {
    testing::Shop shop;
    auto conn = shop.connect();
    testing::run_fixture(conn, "small_shop.sql");
    // A slash in the shop's name must not survive into the proposed file name: the check below
    // expects the two parts run together.
    conn.execute("UPDATE tarvo_settings SET value='اتوسرویس/البرز' WHERE key='tarvo_name'");
    const fs::path chosen = shop.folder() / "saved" / "records";
    fs::create_directories(chosen.parent_path());
    shop.shell.save_answer = chosen;

    const auto outcome = shop.call("export_workbook");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // The dialog answer has no extension. The command adds .xlsx and returns the full path it
    // wrote.
    const fs::path written = chosen.string() + ".xlsx";
    EXPECT_EQ(outcome.value(), written.string());
    ASSERT_EQ(shop.shell.save_requests.size(), 1u);
    const std::string proposed = shop.shell.save_requests[0].default_name;
    EXPECT_EQ(proposed.rfind("اتوسرویسالبرز - 14", 0), 0u) << proposed;  // the Jalali date, cleaned name
    EXPECT_EQ(proposed.substr(proposed.size() - 5), ".xlsx");

    const std::string report = python_zip_report(written);
    EXPECT_EQ(report.substr(0, 5), "None\n") << report;
    // The archive must hold a ninth worksheet.
    EXPECT_NE(report.find("xl/worksheets/sheet9.xml"), std::string::npos) << report;
    EXPECT_EQ(std::distance(fs::directory_iterator(chosen.parent_path()), fs::directory_iterator()), 1)
        << "only the workbook: nothing aside is left";
    // No run may be reported once the command has returned.
    EXPECT_EQ(shop.call("get_export_progress").value()["running"], false);

    // With no answer the dialog counts as cancelled, and the call succeeds with null.
    shop.shell.save_answer.reset();
    const auto cancelled = shop.call("export_workbook");
    ASSERT_TRUE(cancelled.ok) << cancelled.error;
    EXPECT_EQ(cancelled.json, "null") << "a cancelled dialog writes nothing and is no error";
}

// The owner reads what stood in the way in Persian, never the system's English words.
TEST(ExportWorkbook, AFailedWriteIsTheSaveFailureInPersian) {
    testing::Shop shop;
    shop.shell.save_answer = shop.folder() / "missing" / "shop.xlsx";
    EXPECT_EQ(shop.call("export_workbook").error, "ذخیره فایل ناموفق بود: پوشه انتخابشده وجود ندارد");
    // The failed export must also end its progress run.
    EXPECT_EQ(shop.call("get_export_progress").value()["running"], false) << "a failed export ends its run";
}

// Cells of a row as the workbook writes them: one table, each row the call and the exact XML.
TEST(ExportWorkbook, Cells) {
    // Three one-wide columns, one of each format, so a cell in A, B or C is written as text,
    // number or money.
    const std::vector<SheetColumn> columns = {
        {"t", 1, CellFormat::text}, {"n", 1, CellFormat::number}, {"m", 1, CellFormat::money}};
    struct Case {
        const char* name;
        std::function<void(RowXml&)> write;
        const char* want;
    };
    const Case cases[] = {
        {"a code with leading zeros stays inline text", [](RowXml& c) { c.text("0012"); },
         R"(<c r="A7" t="inlineStr"><is><t>0012</t></is></c>)"},
        {"a number in a text column is its text", [](RowXml& c) { c.number(12); },
         R"(<c r="A7" t="inlineStr"><is><t>12</t></is></c>)"},
        {"a number column has no style", [](RowXml& c) { c.empty(); c.number(-12); }, R"(<c r="B7"><v>-12</v></c>)"},
        {"money carries style 2", [](RowXml& c) { c.empty(); c.empty(); c.number(375000); },
         R"(<c r="C7" s="2"><v>375000</v></c>)"},
        {"a text in a money column stays text", [](RowXml& c) { c.empty(); c.empty(); c.text("تومان"); },
         R"(<c r="C7" t="inlineStr"><is><t>تومان</t></is></c>)"},
        {"a quantity in units", [](RowXml& c) { c.empty(); c.quantity(-250); }, R"(<c r="B7"><v>-0.25</v></c>)"},
        {"an empty text writes no cell", [](RowXml& c) { c.text(""); }, ""},
        {"blanks at the ends are preserved and markup escaped", [](RowXml& c) { c.text(" a<b & \"c\" "); },
         R"(<c r="A7" t="inlineStr"><is><t xml:space="preserve"> a&lt;b &amp; &quot;c&quot; </t></is></c>)"},
        {"a no-break space at the end is white space too", [](RowXml& c) { c.text("a\u00A0"); },
         "<c r=\"A7\" t=\"inlineStr\"><is><t xml:space=\"preserve\">a\u00A0</t></is></c>"},
        {"a joiner is not", [](RowXml& c) { c.text("\u200Cا"); },
         "<c r=\"A7\" t=\"inlineStr\"><is><t>\u200Cا</t></is></c>"},
        {"control characters go, tab and line feed stay", [](RowXml& c) { c.text("a\x01\tb\nc\x1F\uFFFEd\uFFFF"); },
         "<c r=\"A7\" t=\"inlineStr\"><is><t>a\tb\ncd</t></is></c>"},
        {"apostrophes stay", [](RowXml& c) { c.text("it's"); }, R"(<c r="A7" t="inlineStr"><is><t>it's</t></is></c>)"},
    };
    for (const Case& test : cases) {
        std::string out;
        // Row 7 appears in each cell reference. empty() moves on one column without writing, which
        // is how the number case lands on B7.
        RowXml row(out, columns, 7);
        test.write(row);
        row.end();
        EXPECT_EQ(out, std::string("<row r=\"7\">") + test.want + "</row>") << test.name;
    }
}

TEST(ExportWorkbook, NumbersAndLetters) {
    // Quantities are stored in thousandths and written as decimals without trailing zeros: 1500
    // gives 1.5 and 10 gives 0.01. INT64_MIN checks that the most negative value prints whole.
    const std::pair<std::int64_t, const char*> quantities[] = {
        {1500, "1.5"}, {-250, "-0.25"}, {1, "0.001"}, {10, "0.01"}, {-1000, "-1"}, {0, "0"},
        {1'234'567, "1234.567"}, {INT64_MIN, "-9223372036854775.808"}};
    for (const auto& [thousandths, want] : quantities) {
        std::string out;
        append_thousandths(out, thousandths);
        EXPECT_EQ(out, want) << thousandths;
    }
    // Column letters count from 0 in base 26 with no zero digit: 26 is AA, and 702 = 26 + 676 is
    // the first three-letter column, AAA.
    const std::pair<std::size_t, const char*> letters[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {702, "AAA"}};
    for (const auto& [index, want] : letters) EXPECT_EQ(column_letters(index), want) << index;
}

TEST(ExportWorkbook, JalaliDatesInTheGivenZone) {
    const struct {
        std::int64_t at;
        const char* zone;
        const char* want;
    } cases[] = {
        {1'711'627'200, "UTC", "1403/01/09 12:00"},
        {1'711'627'200, "Asia/Tehran", "1403/01/09 15:30"},
        {1'742'502'600, "Asia/Tehran", "1404/01/01 00:00"},  // the first day of a year, at midnight
        {1'742'502'599, "Asia/Tehran", "1403/12/30 23:59"},  // the thirtieth of Esfand of a leap year
        {0, "UTC", "1348/10/11 00:00"},
    };
    for (const auto& test : cases) {
        JalaliText dates(test.zone);
        // The same instant gives another time in each zone: Tehran reads 3:30 later than UTC at
        // 1'711'627'200. date() must be the first ten characters of date_time().
        EXPECT_EQ(dates.date_time(test.at), test.want) << test.at << " " << test.zone;
        EXPECT_EQ(dates.date(test.at), std::string(test.want).substr(0, 10));
    }
}

// Entries larger than the writer's buffer: the sizes and checksum go back into a header already on disk.
TEST(ExportWorkbook, StoredZipOfLargeEntries) {
    testing::TempFolder folder;
    const fs::path file = folder.path() / "large.zip";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    StoredZipStream zip(fd);
    zip.begin_entry("big.txt");
    // Five writes of 700,000 bytes make the 3,500,000 checked below. The second entry's non-ASCII
    // name checks that entry names keep their UTF-8.
    const std::string piece(700'000, 'x');
    for (int i = 0; i < 5; ++i) zip.write(piece);
    zip.end_entry();
    zip.begin_entry("نام.txt");
    zip.write("small");
    zip.end_entry();
    zip.finish();
    ::close(fd);
    EXPECT_EQ(python_zip_report(file), "None\nbig.txt 3500000 0\nنام.txt 5 0\n");
    // Readers that go by the local headers (Python's reads the directory) find the same checksum and sizes.
    const std::string bytes = read_bytes(file);
    // Reads a little-endian 32-bit value, the byte order of ZIP headers.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    std::string data;
    for (int i = 0; i < 5; ++i) data += piece;
    // The first local header starts at offset 0, so its CRC-32 sits at 14, the compressed size at
    // 18 and the uncompressed size at 22. A stored entry has both sizes equal.
    EXPECT_EQ(u32(14), zip_crc32(data));
    EXPECT_EQ(u32(18), 3'500'000u);
    EXPECT_EQ(u32(22), 3'500'000u);
    EXPECT_EQ(zip_crc32("123456789"), 0xCBF43926u) << "the check value of CRC-32";
}

}  // namespace
}  // namespace kilomark
