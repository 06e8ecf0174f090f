#pragma once
// Helpers for the books' command tests: every call goes through dispatch_command on a real file.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/clock.h"
#include "test_support.h"

namespace kilomark::testing {

using nlohmann::json;

// A change that would move a deactivated account's or party's balance is refused with these.
inline constexpr const char* kDeletedAccount = "حساب این ردیف حذف شده است؛ تغییر آن موجودی حساب حذفشده را عوض میکند";
inline constexpr const char* kDeletedParty = "طرفحساب این ردیف حذف شده است؛ تغییر آن مانده طرفحساب حذفشده را عوض میکند";

// One row of a table of cases: what is sent and what the page must see.
struct Case {
    const char* name;
    json input;
    std::string want;
};

// What the page would see: the reply's JSON text, or the error text.
inline std::string answer(const Outcome& outcome) { return outcome.ok ? outcome.json : outcome.error; }

inline void run_sql(Shop& shop, const std::string& sql) {
    auto conn = shop.connect();
    conn.execute(sql.c_str());
}

inline std::string query_one(Shop& shop, const std::string& sql) {
    auto conn = shop.connect();
    return scalar(conn, sql);
}

inline std::vector<std::string> query_column(Shop& shop, const std::string& sql) {
    auto conn = shop.connect();
    return column(conn, sql);
}

// The reply as JSON with its keys in the order they were written.
inline nlohmann::ordered_json reply(const Outcome& outcome) {
    if (!outcome.ok) throw std::runtime_error("the command failed: " + outcome.error);
    return nlohmann::ordered_json::parse(outcome.json);
}

// A JSON integer as the reply text.
inline std::string id_text(std::int64_t id) { return std::to_string(id); }

// References that new rows may not name: account 3 "old box" and party 2 "gone" are deactivated, and
// category 10 "retired" is a deactivated income category (1 to 7 are expenses, 8 and 9 incomes).
// Party 1 "p1" is active.
inline void seed_retired_refs(Shop& shop) {
    run_sql(shop,
            "INSERT INTO accounts(id, name, kind, active, created_at) VALUES (3, 'old box', 'cash', 0, 0);"
            "INSERT INTO parties(id, name, created_at) VALUES (1, 'p1', 0);"
            "INSERT INTO parties(id, name, active, created_at) VALUES (2, 'gone', 0, 0);"
            "INSERT INTO categories(id, name, kind, active) VALUES (10, 'retired', 'income', 0);");
}

// The argument error the page sees for a record that fails its reader.
inline std::string input_error(const std::string& command, const std::string& reason) {
    return "invalid args `input` for command `" + command + "`: " + reason;
}

}  // namespace kilomark::testing
