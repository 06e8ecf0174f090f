#include "checks/row_check.h"

#include <cstring>
#include <map>
#include <vector>

#include "base/command_error.h"
#include "checks/declared_checks.h"
#include "ledger/row_limits.h"
#include "sqlite/column_reads.h"
#include "sqlite/utf8.h"
#include "store/setting_keys.h"

namespace kilomark {

namespace {

// The SQL name of the function that tells a well-formed UTF-8 text (1) from one that is not (0); a
// value of another type answers 1, its type being another rule's business.
constexpr const char* kUtf8Function = "kilomark_is_utf8";
constexpr const char* kEncoding = "PRAGMA encoding";
constexpr const char* kForeignKeyCheck = "PRAGMA foreign_key_check";

void is_utf8(sqlite3_context* context, int, sqlite3_value** values) {
    sqlite3_value* value = values[0];
    if (sqlite3_value_type(value) != SQLITE_TEXT) return sqlite3_result_int(context, 1);
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const std::string_view text(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
    sqlite3_result_int(context, invalid_utf8_offset(text) == std::string_view::npos ? 1 : 0);
}

constexpr const char* kNoNulFunction = "kilomark_has_no_nul";

// A text with a NUL inside: SQLite's length() stops at it, so a text of any size would pass a limit.
void has_no_nul(sqlite3_context* context, int, sqlite3_value** values) {
    sqlite3_value* value = values[0];
    if (sqlite3_value_type(value) != SQLITE_TEXT) return sqlite3_result_int(context, 1);
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(value));
    sqlite3_result_int(context, bytes && std::memchr(bytes, 0, size) ? 0 : 1);
}

void add_function(Connection& conn, const char* name, void (*function)(sqlite3_context*, int, sqlite3_value**)) {
    const int rc = sqlite3_create_function_v2(conn.handle(), name, 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                              function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw SqliteError(rc, sqlite3_errmsg(conn.handle()));
}

// One condition a row must meet, and what is wrong when it does not.
struct Rule {
    std::string condition;  // SQL over the row's columns; NULL counts as not met
    std::string wrong;
};

// A column as the file's schema declares it.
struct Declared {
    std::string type;
    bool nullable = false;
};

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }
std::string named(std::string_view label) { return "«" + std::string(label) + "»"; }

void add_integer_rules(const ColumnLimit& limit, const std::string& c, const std::string& or_null,
                       std::vector<Rule>& rules) {
    rules.push_back({or_null + "typeof(" + c + ")='integer'", named(limit.label) + " عدد صحیح ندارد"});
    rules.push_back({or_null + c + " BETWEEN " + std::to_string(limit.least) + " AND " + std::to_string(limit.most),
                     "عدد " + named(limit.label) + " بیرون از محدوده این برنامه است (" + std::to_string(limit.least) +
                         " تا " + std::to_string(limit.most) + ")"});
}

std::string length_refusal(const TextLimit& limit) {
    return std::string(limit.label) + " حداکثر " + std::to_string(limit.most) + " نویسه است";
}

std::string too_large(std::string_view label) { return named(label) + " بیش از اندازه بزرگ است"; }

void add_text_rules(const ColumnLimit& limit, const std::string& c, const std::string& or_null,
                    std::vector<Rule>& rules) {
    rules.push_back({or_null + "typeof(" + c + ")='text'", named(limit.label) + " متن ندارد"});
    rules.push_back({std::string(kUtf8Function) + "(" + c + ")", "متن " + named(limit.label) + " UTF-8 درست نیست"});
    rules.push_back({std::string(kNoNulFunction) + "(" + c + ")", "متن " + named(limit.label) + " نویسه NUL دارد"});
    if (limit.text) {
        rules.push_back({or_null + "length(" + c + ")<=" + std::to_string(limit.text->most), length_refusal(*limit.text)});
    }
    if (limit.most_bytes) {
        rules.push_back({or_null + "length(CAST(" + c + " AS BLOB))<=" + std::to_string(limit.most_bytes),
                         too_large(limit.label)});
    }
}

void add_blob_rules(const ColumnLimit& limit, const std::string& c, const std::string& or_null,
                    std::vector<Rule>& rules) {
    rules.push_back({or_null + "typeof(" + c + ")='blob'", named(limit.label) + " داده دودویی ندارد"});
    rules.push_back({or_null + "length(" + c + ")<=" + std::to_string(limit.most_bytes), too_large(limit.label)});
}

void add_rules(const ColumnLimit& limit, const Declared& declared, std::vector<Rule>& rules) {
    const std::string c = quoted(limit.column);
    const std::string or_null = declared.nullable ? c + " IS NULL OR " : "";
    if (declared.type == "INTEGER") add_integer_rules(limit, c, or_null, rules);
    if (declared.type == "TEXT") add_text_rules(limit, c, or_null, rules);
    if (declared.type == "BLOB") add_blob_rules(limit, c, or_null, rules);
}

// Each setting held to what its writer stores (setting_keys.h); a key no writer names is refused.
void add_setting_rules(std::vector<Rule>& rules) {
    std::string known;
    for (const SettingKey& setting : setting_keys()) {
        known += (known.empty() ? "'" : ",'") + std::string(setting.key) + "'";
        const std::string other_key = "key IS NOT '" + std::string(setting.key) + "' OR ";
        if (setting.text) {
            rules.push_back({other_key + "length(value)<=" + std::to_string(setting.text->most),
                             length_refusal(*setting.text)});
        }
        if (!setting.accepted.empty()) {
            rules.push_back({other_key + "(" + std::string(setting.accepted) + ")", std::string(setting.wrong)});
        }
    }
    rules.push_back({"key IN (" + known + ")", "کلید تنظیم از تنظیمات این برنامه نیست"});
}

// The file's CHECKs as rules: SQLite enforces them on writes, but a file can be written without them
// ("PRAGMA ignore_check_constraints") and a read-only integrity check does not look. A CHECK that
// answers NULL is met, as SQLite has it.
void add_check_rules(Connection& conn, std::string_view table, const std::map<std::string, std::string_view>& labels,
                     std::vector<Rule>& rules) {
    auto stmt = conn.prepare("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    stmt.bind(1, std::string(table));
    if (!stmt.step()) return;
    for (const DeclaredCheck& check : declared_checks(text_column_view(stmt, 0))) {
        const auto label = labels.find(check.column);
        const std::string wrong = label == labels.end()
                                      ? std::string("با قاعدههای این برنامه نمیخواند")
                                      : named(label->second) + " از مقدارهای این برنامه نیست";
        rules.push_back({"coalesce((" + check.expression + "),1)", wrong});
    }
}

struct TableCheck {
    std::string_view table;
    std::vector<Rule> rules;
};

std::map<std::string, Declared> declared_columns(Connection& conn, std::string_view table) {
    std::map<std::string, Declared> columns;
    auto info = conn.prepare("SELECT name, upper(type), \"notnull\" = 0 AND pk = 0 FROM pragma_table_info(?1)");
    info.bind(1, std::string(table));
    while (info.step()) columns[text_column(info, 0)] = {text_column(info, 1), integer_column(info, 2) == 1};
    return columns;
}

// The rules of every table of the limits, from the file's own declarations (its schema is the shop's,
// checked before the rows are).
std::vector<TableCheck> table_checks(Connection& conn) {
    std::vector<TableCheck> checks;
    std::map<std::string, std::string_view> labels;
    std::map<std::string, Declared> columns;
    const auto finish_table = [&] {
        if (checks.empty()) return;
        add_check_rules(conn, checks.back().table, labels, checks.back().rules);
        if (checks.back().table == "tarvo_settings") add_setting_rules(checks.back().rules);
    };
    for (const ColumnLimit& limit : row_limits()) {
        if (checks.empty() || checks.back().table != limit.table) {
            finish_table();
            checks.push_back({limit.table, {}});
            labels.clear();
            columns = declared_columns(conn, limit.table);
        }
        labels[std::string(limit.column)] = limit.label;
        const auto declared = columns.find(std::string(limit.column));
        if (declared != columns.end()) add_rules(limit, declared->second, checks.back().rules);
    }
    finish_table();
    return checks;
}

// The first row, by rowid, that breaks a rule, with the index of the first rule it breaks. A table
// scan in rowid order: one pass over the table, however many rules.
std::string first_bad_row_query(const TableCheck& check) {
    std::string which = "CASE";
    std::string all;
    for (std::size_t i = 0; i < check.rules.size(); ++i) {
        const std::string met = "coalesce((" + check.rules[i].condition + "),0)";
        which += " WHEN NOT " + met + " THEN " + std::to_string(i);
        all += (i ? " AND " : "") + met;
    }
    return "SELECT rowid, " + which + " END FROM " + quoted(check.table) + " WHERE NOT (" + all +
           ") ORDER BY rowid LIMIT 1";
}

std::string row_phrase(std::string_view table, std::int64_t rowid) {
    return std::string(record_label(table)) + " ردیف " + std::to_string(rowid);
}

// The first row whose reference leads to no row, in the order SQLite reports them.
std::string first_broken_reference(Connection& conn) {
    auto stmt = conn.prepare(kForeignKeyCheck);
    if (!stmt.step()) return "";
    return row_phrase(text_column_view(stmt, 0), integer_column(stmt, 1)) + ": " +
           std::string(record_label(text_column_view(stmt, 2))) + " آن نیست";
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
    add_function(conn, kUtf8Function, is_utf8);
    add_function(conn, kNoNulFunction, has_no_nul);
    for (const TableCheck& check : table_checks(conn)) {
        if (check.rules.empty()) continue;  // a table an older file does not have yet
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
