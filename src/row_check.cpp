/*
 * Decides whether a database file may be used: its encoding must be UTF-8, no foreign key may lead
 * to a missing row, and no row may break a rule built from row_limits(). The first problem found
 * comes back as a refusal text, or an empty string when there is none. require_rows_within_limits
 * turns that text, or any SQLite failure, into a CommandError. The UTF-8 SQL function is
 * registered before the table queries run, since their conditions call it.
 */
#include "row_check.h"

#include <vector>

#include "command_error.h"
#include "row_limits.h"
#include "sqlite/column_reads.h"
#include "sqlite/utf8.h"

namespace kilomark {

namespace {

// The SQL name of the function that tells a well-formed UTF-8 text (1) from one that is not (0); a
// value of another type answers 1, its type being another rule's business.
constexpr const char* kUtf8Function = "kilomark_is_utf8";
constexpr const char* kEncoding = "PRAGMA encoding";
constexpr const char* kForeignKeyCheck = "PRAGMA foreign_key_check";

// Any non-text value answers 1; text answers 1 only when invalid_utf8_offset finds no bad byte.
// The text is fetched before its byte count so the count is of that UTF-8 form, and a null pointer
// becomes an empty view.
void is_utf8(sqlite3_context* context, int, sqlite3_value** values) {
    sqlite3_value* value = values[0];
    if (sqlite3_value_type(value) != SQLITE_TEXT) return sqlite3_result_int(context, 1);
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const std::string_view text(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
    sqlite3_result_int(context, invalid_utf8_offset(text) == std::string_view::npos ? 1 : 0);
}

void add_utf8_function(Connection& conn) {
    // Takes one argument and is flagged deterministic and innocuous; a failure is thrown as
    // SqliteError with the connection's message.
    const int rc = sqlite3_create_function_v2(conn.handle(), kUtf8Function, 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                              is_utf8, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw SqliteError(rc, sqlite3_errmsg(conn.handle()));
}

// One condition a row must meet, and what is wrong when it does not.
struct Rule {
    std::string condition;  // SQL over the row's columns; NULL counts as not met
    std::string wrong;
};

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }
std::string column_phrase(std::string_view column) { return "ستون «" + std::string(column) + "»"; }

void add_integer_rules(const ColumnLimit& limit, std::vector<Rule>& rules) {
    const std::string c = quoted(limit.column);
    // For integer_or_null each condition is prefixed with IS NULL OR, so a null passes every rule:
    // "party_id" IS NULL OR typeof("party_id")='integer'.
    const std::string or_null = limit.stored == Stored::integer_or_null ? c + " IS NULL OR " : "";
    rules.push_back({or_null + "typeof(" + c + ")='integer'", column_phrase(limit.column) + " عدد صحیح ندارد"});
    // A limit still at the full int64 range needs no BETWEEN, since every integer meets it;
    // positive_amount adds BETWEEN 1 AND max_amount.
    if (limit.least == ColumnLimit{}.least && limit.most == ColumnLimit{}.most) return;
    rules.push_back({or_null + c + " BETWEEN " + std::to_string(limit.least) + " AND " + std::to_string(limit.most),
                     "عدد " + column_phrase(limit.column) + " بیرون از محدوده این برنامه است"});
}

std::string length_refusal(const TextLimit& limit) {
    return std::string(limit.label) + " حداکثر " + std::to_string(limit.most) + " نویسه است";
}

void add_text_rules(const ColumnLimit& limit, std::vector<Rule>& rules) {
    const std::string c = quoted(limit.column);
    // A setting entry limits only one key's value: rows with any other key meet the condition, so
    // for shop_phone every row but key 'shop_phone' passes.
    if (!limit.setting_key.empty()) {
        // The setting's own limit; its type and UTF-8 are the column's plain row's rules.
        rules.push_back({"key IS NOT '" + std::string(limit.setting_key) + "' OR length(" + c + ")<=" +
                             std::to_string(limit.text->most),
                         length_refusal(*limit.text)});
        return;
    }
    // Type, then UTF-8, then length: the CASE names the first rule broken, so a value that is not
    // text is refused as such before the later rules run over it.
    rules.push_back({"typeof(" + c + ")='text'", column_phrase(limit.column) + " متن ندارد"});
    rules.push_back({std::string(kUtf8Function) + "(" + c + ")", "متن " + column_phrase(limit.column) + " UTF-8 درست نیست"});
    if (limit.text) rules.push_back({"length(" + c + ")<=" + std::to_string(limit.text->most), length_refusal(*limit.text)});
}

void add_blob_rules(const ColumnLimit& limit, std::vector<Rule>& rules) {
    const std::string c = quoted(limit.column);
    rules.push_back({"typeof(" + c + ")='blob'", column_phrase(limit.column) + " داده دودویی ندارد"});
    rules.push_back({"length(" + c + ")<=" + std::to_string(limit.most_bytes),
                     column_phrase(limit.column) + " بیش از اندازه بزرگ است"});
}

void add_rules(const ColumnLimit& limit, std::vector<Rule>& rules) {
    switch (limit.stored) {
        case Stored::integer:
        case Stored::integer_or_null: add_integer_rules(limit, rules); break;
        case Stored::text: add_text_rules(limit, rules); break;
        case Stored::blob: add_blob_rules(limit, rules); break;
    }
}

struct TableCheck {
    std::string_view table;
    std::vector<Rule> rules;
};

std::vector<TableCheck> table_checks() {
    std::vector<TableCheck> checks;
    for (const ColumnLimit& limit : row_limits()) {
        // A new TableCheck starts whenever the table name changes, so a table's limits must sit
        // together in row_limits() to share one query; rules keep the limits' order.
        if (checks.empty() || checks.back().table != limit.table) checks.push_back({limit.table, {}});
        add_rules(limit, checks.back().rules);
    }
    return checks;
}

// The first row, by rowid, that breaks a rule, with the index of the first rule it breaks. A table
// scan in rowid order: one pass over the table, however many rules.
std::string first_bad_row_query(const TableCheck& check) {
    std::string which = "CASE";
    std::string all;
    for (std::size_t i = 0; i < check.rules.size(); ++i) {
        // coalesce turns a NULL result into 0, so a condition yielding NULL counts as broken. With
        // rules A and B: SELECT rowid, CASE WHEN NOT coalesce((A),0) THEN 0 WHEN NOT
        // coalesce((B),0) THEN 1 END FROM "t" WHERE NOT (coalesce((A),0) AND coalesce((B),0))
        // ORDER BY rowid LIMIT 1.
        const std::string met = "coalesce((" + check.rules[i].condition + "),0)";
        which += " WHEN NOT " + met + " THEN " + std::to_string(i);
        all += (i ? " AND " : "") + met;
    }
    return "SELECT rowid, " + which + " END FROM " + quoted(check.table) + " WHERE NOT (" + all +
           ") ORDER BY rowid LIMIT 1";
}

std::string row_phrase(std::string_view table, std::int64_t rowid) {
    return "جدول «" + std::string(table) + "»، ردیف " + std::to_string(rowid);
}

// The first row whose reference leads to no row, in the order SQLite reports them.
std::string first_broken_reference(Connection& conn) {
    auto stmt = conn.prepare(kForeignKeyCheck);
    if (!stmt.step()) return "";
    return row_phrase(text_column_view(stmt, 0), integer_column(stmt, 1)) + ": ردیف «" +
           std::string(text_column_view(stmt, 2)) + "» که به آن اشاره میکند نیست";
}

}  // namespace

std::string first_row_out_of_limits(Connection& conn) {
    const std::string encoding = [&] {
        auto stmt = conn.prepare(kEncoding);
        stmt.step_row();
        return stmt.text(0);
    }();
    if (encoding != "UTF-8") return "متن فایل UTF-8 نیست (" + encoding + ")";
    if (std::string broken = first_broken_reference(conn); !broken.empty()) return broken;
    add_utf8_function(conn);
    // Built once, on the first call, from the constant limits.
    static const std::vector<TableCheck> checks = table_checks();
    for (const TableCheck& check : checks) {
        auto stmt = conn.prepare(first_bad_row_query(check));
        if (!stmt.step()) continue;
        const auto rule = static_cast<std::size_t>(integer_column(stmt, 1));
        return row_phrase(check.table, integer_column(stmt, 0)) + ": " + check.rules.at(rule).wrong;
    }
    return "";
}

void require_rows_within_limits(Connection& conn, const char* refusal) {
    const std::string wrong = with_db_error(refusal, [&] { return first_row_out_of_limits(conn); });
    if (!wrong.empty()) throw CommandError(std::string(refusal) + ": " + wrong);
}

}  // namespace kilomark
