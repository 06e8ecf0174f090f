#include <gtest/gtest.h>

#include <thread>

#include "store.h"
#include "test_support.h"

namespace kilomark {
namespace {

using testing::column;
using testing::scalar;
using testing::TempFolder;

TEST(Store, FreshFileIsWalWithAllMigrationsAndSeedRows) {
    TempFolder dir;
    const auto path = dir.path() / "kilomark.db";
    prepare_database_file(path);
    auto conn = open_connection(path);
    EXPECT_EQ(scalar(conn, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(scalar(conn, "SELECT group_concat(version) FROM (SELECT version FROM schema_migrations ORDER BY version)"),
              "1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    EXPECT_EQ(column(conn, "SELECT name FROM sqlite_schema WHERE type='table' ORDER BY name"),
              (std::vector<std::string>{"accounts", "backup_history", "categories", "cheques", "invoice_drafts",
                                        "invoice_items", "invoices", "parties", "product_images", "products",
                                        "schema_migrations", "stock_movements", "tarvo_settings", "transactions",
                                        "vehicles"}));
    EXPECT_EQ(column(conn, "SELECT key || '=' || value FROM tarvo_settings ORDER BY key"),
              (std::vector<std::string>{"backup_destination=", "tarvo_name=کیلومارک"}));
    EXPECT_EQ(column(conn, "SELECT id || ' ' || name || ' ' || kind FROM accounts ORDER BY id"),
              (std::vector<std::string>{"1 صندوق cash", "2 حساب بانکی bank"}));
    EXPECT_EQ(column(conn, "SELECT id || ' ' || name || ' ' || kind FROM categories ORDER BY id"),
              (std::vector<std::string>{"1 اجاره expense", "2 قبوض expense", "3 حقوق و دستمزد expense",
                                        "4 حمل و نقل expense", "5 تعمیرات expense", "6 ملزومات مغازه expense",
                                        "7 مالیات و عوارض expense", "8 خدمات income", "9 درآمد متفرقه income"}));
}

}  // namespace
}  // namespace kilomark
