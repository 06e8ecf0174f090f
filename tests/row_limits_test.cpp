// The table of limits a file from outside is held to covers the whole shop: every column of every
// table of a fresh shop, read from its schema, has its row with the limit its declared type calls for,
// so a column a migration adds is refused here until the table says what it may hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "checks/row_check.h"
#include "database_dump.h"
#include "ledger/input_checks.h"
#include "ledger/row_limits.h"
#include "sqlite/column_reads.h"
#include "store/setting_keys.h"
#include "store/store.h"
#include "test_support.h"

namespace kilomark {
namespace {

struct Declared {
    std::string type;
};

using ColumnKey = std::pair<std::string, std::string>;

std::map<ColumnKey, Declared> columns_of(Connection& conn) {
    std::map<ColumnKey, Declared> columns;
    auto info = conn.prepare(
        "SELECT t.name, c.name, c.type FROM sqlite_schema t, pragma_table_info(t.name) c WHERE t.type = 'table'");
    while (info.step()) columns[{text_column(info, 0), text_column(info, 1)}] = {text_column(info, 2)};
    return columns;
}

bool has_latin_letter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Every column of every table, read from the schema, has one row with a Persian label and the limit its
// type calls for: a range for an integer, so that no sum over the rows can overflow and no date or
// flag lies outside what the pages show; a length for a text; a size for a blob.
TEST(RowLimits, CoverEveryColumnOfAFreshShop) {
    testing::TempFolder folder;
    prepare_database_file(folder.path() / "shop.db");
    Connection conn = open_connection(folder.path() / "shop.db");
    const auto columns = columns_of(conn);

    std::set<ColumnKey> limited;
    for (const ColumnLimit& limit : row_limits()) {
        const ColumnKey key{std::string(limit.table), std::string(limit.column)};
        const std::string name = key.first + "." + key.second;
        EXPECT_TRUE(limited.insert(key).second) << name << " has two rows";
        const auto found = columns.find(key);
        ASSERT_NE(found, columns.end()) << name << " is no column of a shop";
        EXPECT_FALSE(limit.label.empty() || has_latin_letter(limit.label)) << name << ": " << limit.label;
        const std::string& type = found->second.type;
        if (type == "INTEGER") {
            EXPECT_LT(limit.least, limit.most) << name << " has no range";
            EXPECT_TRUE(limit.least >= std::min(-max_amount, kEarliestDate) && limit.most <= std::max({max_amount, kLatestDate, kLargestId}))
                << name << ": a sum of its rows would overflow sooner";
        } else if (type == "TEXT") {
            EXPECT_TRUE(limit.text || limit.most_bytes) << name << " has no length";
        } else {
            EXPECT_EQ(type, "BLOB") << name;
            EXPECT_GT(limit.most_bytes, 0u) << name << " has no size";
        }
    }
    for (const auto& [key, declared] : columns) {
        EXPECT_TRUE(limited.contains(key)) << key.first << "." << key.second << " has no row in the table of limits";
        EXPECT_NE(record_label(key.first), key.first) << key.first << " has no label";
    }
    EXPECT_EQ(first_row_out_of_limits(conn), "") << "a fresh shop is within its own limits";
}

// Each setting a command writes has its row, and no other key does.
TEST(RowLimits, SettingsAreTheProgramsOwn) {
    testing::TempFolder folder;
    prepare_database_file(folder.path() / "shop.db");
    Connection conn = open_connection(folder.path() / "shop.db");
    std::set<std::string_view> keys;
    for (const SettingKey& setting : setting_keys()) {
        EXPECT_TRUE(keys.insert(setting.key).second) << setting.key;
        EXPECT_TRUE(setting.text || !setting.accepted.empty()) << setting.key << " takes anything";
        EXPECT_EQ(setting.accepted.empty(), setting.wrong.empty()) << setting.key;
    }
    auto stored = conn.prepare("SELECT key FROM tarvo_settings");
    while (stored.step()) EXPECT_TRUE(keys.contains(text_column(stored, 0))) << text_column(stored, 0);
}

// The writers keep every date within the years the restore accepts: a date one second beyond either end
// is refused with the calendar's sentence and writes nothing; the end itself is taken.
TEST(RowLimits, WritersKeepDatesWithinTheCalendar) {
    using nlohmann::json;
    const auto income = [](std::int64_t at) {
        return json{{"input", {{"kind", "income"}, {"at", at}, {"amount", 1000}, {"accountId", 1}}}};
    };
    const auto expense_ahead = [](std::int64_t at) {
        return json{{"input", {{"kind", "expense"}, {"at", at}, {"amount", 1000}, {"paid", false}}}};
    };
    const auto cheque = [](std::int64_t due) {
        return json{{"input", {{"kind", "received"}, {"amount", 1000}, {"dueAt", due}}}};
    };
    const auto series = [](std::int64_t at) {
        return json{{"input", {{"kind", "expense"}, {"at", 1'700'000'000}, {"amount", 1000}, {"paid", false}}},
                    {"dates", {1'700'000'000, at}}};
    };
    const auto sale = [](std::int64_t at) {
        return json{{"input", {{"kind", "sale"}, {"at", at}, {"items", {{{"title", "روغن"}, {"quantity", 1000}, {"unitPrice", 10}}}},
                                  {"payments", {{{"accountId", 1}, {"amount", 10}}}}}}};
    };
    struct Case {
        const char* command;
        json (*args)(std::int64_t);
        std::int64_t end;  // the calendar's end the case reaches
        std::int64_t beyond;
    };
    const Case cases[] = {
        {"save_transaction", +income, kEarliestDate, kEarliestDate - 1},
        {"save_transaction", +expense_ahead, kLatestDate, kLatestDate + 1},
        {"save_transaction", +expense_ahead, kEarliestDate, kEarliestDate - 1},
        {"save_cheque", +cheque, kLatestDate, kLatestDate + 1},
        {"save_cheque", +cheque, kEarliestDate, kEarliestDate - 1},
        {"add_monthly_expenses", +series, kEarliestDate, kEarliestDate - 1},
        {"save_invoice", +sale, kEarliestDate, kEarliestDate - 1},
    };
    for (const Case& c : cases) {
        testing::Shop shop;
        const std::string before = [&] {
            auto conn = shop.connect();
            return testing::dump_database(conn);
        }();
        const testing::Outcome refused = shop.call(c.command, c.args(c.beyond));
        EXPECT_EQ(refused.error, "تاریخ باید از سال 1900 تا سال 2199 میلادی باشد") << c.command << " " << c.beyond;
        auto conn = shop.connect();
        EXPECT_EQ(testing::dump_database(conn), before) << c.command << " " << c.beyond;
        const testing::Outcome taken = shop.call(c.command, c.args(c.end));
        EXPECT_TRUE(taken.ok) << c.command << " " << c.end << ": " << taken.error;
        EXPECT_EQ(first_row_out_of_limits(conn), "") << c.command << " " << c.end;
    }
}

}  // namespace
}  // namespace kilomark
