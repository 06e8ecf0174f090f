// The table of limits a file from outside is held to covers the whole shop: every column of every
// table of a fresh shop, read from its schema, has its row, with the storage its declared type and NOT
// NULL call for, so a column a migration adds is refused here until the table says what it may hold.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "row_check.h"
#include "row_limits.h"
#include "sqlite/column_reads.h"
#include "store.h"
#include "test_support.h"

namespace kilomark {
namespace {

struct Declared {
    std::string type;
    bool required;  // NOT NULL, or the primary key (every writer gives one)
};

using ColumnKey = std::pair<std::string, std::string>;

std::map<ColumnKey, Declared> columns_of(Connection& conn) {
    std::map<ColumnKey, Declared> columns;
    auto tables = conn.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
    while (tables.step()) {
        const std::string table = text_column(tables, 0);
        auto info = conn.prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
        info.bind(1, table);
        while (info.step()) {
            const bool key = integer_column(info, 3) > 0;
            columns[{table, text_column(info, 0)}] = {text_column(info, 1), integer_column(info, 2) == 1 || key};
        }
    }
    return columns;
}

Declared declared_by(Stored stored) {
    switch (stored) {
        case Stored::integer: return {"INTEGER", true};
        case Stored::integer_or_null: return {"INTEGER", false};
        case Stored::text: return {"TEXT", true};
        case Stored::blob: return {"BLOB", true};
    }
    return {};
}

TEST(RowLimits, CoverEveryColumnOfAFreshShop) {
    testing::TempFolder folder;
    prepare_database_file(folder.path() / "shop.db");
    Connection conn = open_connection(folder.path() / "shop.db");
    const auto columns = columns_of(conn);

    std::set<ColumnKey> limited;
    for (const ColumnLimit& limit : row_limits()) {
        const ColumnKey key{std::string(limit.table), std::string(limit.column)};
        limited.insert(key);
        const auto found = columns.find(key);
        ASSERT_NE(found, columns.end()) << limit.table << "." << limit.column << " is no column of a shop";
        const Declared want = declared_by(limit.stored);
        EXPECT_EQ(found->second.type, want.type) << limit.table << "." << limit.column;
        EXPECT_EQ(found->second.required, want.required) << limit.table << "." << limit.column;
        if (!limit.setting_key.empty()) {
            EXPECT_EQ(key, ColumnKey("tarvo_settings", "value")) << limit.setting_key;
            EXPECT_NE(limit.text, nullptr) << limit.setting_key;
        }
    }
    for (const auto& [key, declared] : columns) {
        EXPECT_TRUE(limited.contains(key)) << key.first << "." << key.second << " has no row in the table of limits";
    }
    EXPECT_EQ(first_row_out_of_limits(conn), "") << "a fresh shop is within its own limits";
}

}  // namespace
}  // namespace kilomark
