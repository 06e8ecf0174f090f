#include "checks/schema_check.h"

#include <map>
#include <mutex>

#include "base/command_error.h"
#include "store/store.h"

namespace kilomark {

namespace {

// Every entry of the schema, whatever its name, with the statement that made it (as altered by later
// migrations). The program never runs ANALYZE and declares no AUTOINCREMENT, so SQLite itself adds no
// object to a shop (no sqlite_stat1, sqlite_stat4 or sqlite_sequence): a fresh shop's entries are the
// only ones allowed, and a name beginning with "sqlite_" earns no exception.
constexpr const char* kSchemaEntries = "SELECT type, name, tbl_name, COALESCE(sql, '') FROM sqlite_master";

using EntryKey = std::pair<std::string, std::string>;  // type, name
using Entries = std::map<EntryKey, std::pair<std::string, std::string>>;  // table, statement

bool is_layout_mark(char c) { return c == '(' || c == ')' || c == ','; }

// The statement with its layout left out: outside quotes, letters in lower case, runs of blanks as one
// space and no blanks around brackets and commas. A file made by an older program may spell a statement
// with other blanks; what it declares is compared.
std::string declared(const std::string& sql) {
    std::string out;
    char quote = 0;
    bool blank = false;
    for (const char c : sql) {
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty() && !is_layout_mark(c) && !is_layout_mark(out.back())) out += ' ';
        blank = false;
        if (c == '\'' || c == '"' || c == '`') quote = c;
        if (c == '[') quote = ']';
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

Entries read_entries(Connection& conn) {
    Entries entries;
    auto stmt = conn.prepare(kSchemaEntries);
    while (stmt.step()) entries[{stmt.text(0), stmt.text(1)}] = {stmt.text(2), declared(stmt.text(3))};
    return entries;
}

// Built once per process and version from the migrations themselves, on an empty database in memory.
const Entries& fresh_shop_entries(std::int64_t version) {
    static std::mutex building;
    static std::map<std::int64_t, Entries> by_version;
    std::lock_guard lock(building);
    const auto found = by_version.find(version);
    if (found != by_version.end()) return found->second;
    Connection scratch = Connection::open(":memory:");
    run_migrations_up_to(scratch, version);
    return by_version.emplace(version, read_entries(scratch)).first->second;
}

std::string kind_name(const std::string& type) {
    if (type == "table") return "جدول";
    if (type == "index") return "ایندکس";
    if (type == "trigger") return "تریگر";
    if (type == "view") return "نما";
    return type;
}

std::string entry_phrase(const EntryKey& key, const char* state) {
    return kind_name(key.first) + " «" + key.second + "» " + state;
}

}  // namespace

std::string schema_difference(Connection& conn, std::int64_t version) {
    const Entries& wanted = fresh_shop_entries(version);
    const Entries found = read_entries(conn);
    for (const auto& [key, made] : found) {
        const auto fresh = wanted.find(key);
        if (fresh == wanted.end()) return entry_phrase(key, "اضافه است");
        if (fresh->second != made) return entry_phrase(key, "تغییر کرده است");
    }
    for (const auto& [key, made] : wanted) {
        if (!found.contains(key)) return entry_phrase(key, "نیست");
    }
    return "";
}

std::string schema_difference(Connection& conn) { return schema_difference(conn, newest_schema_version()); }

void require_shop_schema(Connection& conn, const char* refusal) {
    const std::string difference = with_db_error(refusal, [&] { return schema_difference(conn); });
    if (!difference.empty()) throw CommandError(std::string(refusal) + ": " + difference);
}

void require_schema_of_its_version(Connection& conn, const char* refusal) {
    const std::string difference = with_db_error(refusal, [&]() -> std::string {
        const std::int64_t version = recorded_schema_version(conn);
        // A newer file is refused by the migrations before they write; an empty one holds nothing.
        if (version > newest_schema_version() || read_entries(conn).empty()) return "";
        return schema_difference(conn, version);
    });
    if (!difference.empty()) throw CommandError(std::string(refusal) + ": " + difference);
}

}  // namespace kilomark
