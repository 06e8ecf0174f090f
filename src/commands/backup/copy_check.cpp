/*
 * Reads a database's schema version and the row count of each user table, and compares two such
 * sets of figures. A new copy is checked by opening it read-only, checking its pages and comparing
 * its figures with figures of the source read earlier. Each failure becomes one CommandError that
 * starts with the caller's message.
 */
#include "commands/backup/copy_check.h"

#include <optional>

#include "base/command_error.h"
#include "sqlite/column_reads.h"
#include "store/store.h"

namespace kilomark {

namespace {

constexpr const char* kQuickCheck = "PRAGMA quick_check(1)";
// The LIKE leaves out SQLite's internal tables; the underscore is escaped because it would
// otherwise match any one character.
constexpr const char* kTables = "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";

std::string quoted_name(const std::string& name) {
    std::string quoted = "\"";
    // Each double quote inside the name is doubled, so a table named a"b becomes "a""b" and cannot
    // end the identifier early.
    for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::int64_t count_rows(Connection& conn, const std::string& table) {
    auto stmt = conn.prepare("SELECT count(*) FROM " + quoted_name(table));
    stmt.step_row();
    return integer_column(stmt, 0);
}

// A copy of pages carries a damaged page of its source along; the counts alone may not read that page.
void require_sound_pages(Connection& conn) {
    auto check = conn.prepare(kQuickCheck);
    check.step_row();
    // quick_check(1) reports at most one problem; its single row reads "ok" only when the pages
    // are sound, and any other text is raised as SQLITE_CORRUPT.
    if (const std::string verdict = text_column(check, 0); verdict != "ok") throw SqliteError(SQLITE_CORRUPT, verdict);
}

}  // namespace

CopyFigures read_copy_figures(Connection& conn) {
    std::optional<ReadSnapshot> snapshot;  // a caller inside a transaction has its snapshot already
    // The snapshot makes the table list and every count read the same state of the file.
    if (!conn.in_transaction()) snapshot.emplace(conn);
    CopyFigures figures;
    figures.schema_version = read_schema_version(conn).value_or(0);
    auto tables = conn.prepare(kTables);
    while (tables.step()) figures.rows[text_column(tables, 0)] = 0;
    // Every name is collected before any count runs, so no count runs while the listing statement
    // is still open.
    for (auto& [table, rows] : figures.rows) rows = count_rows(conn, table);
    return figures;
}

std::string copy_shortfall(const CopyFigures& source, const CopyFigures& copy) {
    if (copy.schema_version != source.schema_version) {
        return "نسخه ساختار " + std::to_string(copy.schema_version) + " به جای " + std::to_string(source.schema_version);
    }
    // Only the source's tables are looked up, so a table that exists only in the copy is not
    // reported.
    for (const auto& [table, rows] : source.rows) {
        const auto found = copy.rows.find(table);
        if (found == copy.rows.end()) return "جدول «" + table + "» در نسخه نیست";
        if (found->second != rows) {
            return "جدول «" + table + "»: " + std::to_string(found->second) + " ردیف به جای " + std::to_string(rows);
        }
    }
    return "";
}

void require_whole_copy(const CopyFigures& source, const std::filesystem::path& copy, const char* failure_message) {
    const std::string prefix = std::string(failure_message) + ": نسخه نوشته شده با اطلاعات برنامه یکی نیست";
    std::string shortfall;
    try {
        Connection written = Connection::open_read_only(copy.string());
        require_sound_pages(written);
        shortfall = copy_shortfall(source, read_copy_figures(written));
    } catch (const SqliteError& e) {
        throw CommandError(prefix + " (" + e.what() + ")");  // keeps the error as its cause
    }
    if (!shortfall.empty()) throw CommandError(prefix + " (" + shortfall + ")");
}

}  // namespace kilomark
