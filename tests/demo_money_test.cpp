// The money events of one simulated day at the edges of their rules: who pays off, which supplier is
// paid, and what the cash box and card reader send to the bank, on a file holding only the master records.
#include <gtest/gtest.h>

#include "commands/sample/demo/demo_master.h"
#include "commands/sample/demo/demo_money.h"
#include "store/store.h"
#include "test_support.h"

namespace kilomark {
namespace {

using testing::column;

constexpr std::int64_t kDemoNow = 1'765'000'000;

// A prepared file with the demonstration's master records, the opening balances then set by `sql`, and
// the money events of `day` run on it; answers the money rows that day wrote, as `query` shows them.
std::vector<std::string> rows_after_day(int day, const std::string& sql, const std::string& query) {
    testing::TempFolder folder;
    const auto file = folder.path() / "demo.db";
    prepare_database_file(file);
    auto conn = open_connection(file);
    DemoShop shop;
    shop.now = kDemoNow;
    write_demo_master_records(conn, shop);
    if (!sql.empty()) conn.execute(sql.c_str());
    DemoSettlementSchedule schedule;
    run_demo_day(conn, shop, day, schedule);
    return column(conn, query);
}

using Rows = std::vector<std::string>;

TEST(DemoMoney, CustomersPayHalfOfWhatTheyOweFrom200000) {
    // Customers are parties 4 to 8; day 15 also writes the issued cheque of supplier 2, no customer's.
    const std::string balances =
        "UPDATE parties SET opening_balance = CASE id WHEN 4 THEN 199999 WHEN 5 THEN 200000 WHEN 6 THEN 399999 "
        "WHEN 7 THEN 12345678 ELSE -500000 END WHERE kind='customer'";
    const std::string receipts =
        "SELECT party_id || '|' || amount || '|' || account_id FROM transactions WHERE kind='receipt' ORDER BY id";
    for (const int day : {15, 4}) {
        EXPECT_EQ(rows_after_day(day, balances, receipts), (Rows{"5|100000|2", "6|100000|2", "7|6100000|2"})) << day;
    }
    EXPECT_EQ(rows_after_day(14, balances, receipts), Rows{}) << "no receipts on other days";
}

TEST(DemoMoney, SuppliersOwedFrom250000GetFortyPercent) {
    // Suppliers are parties 1 to 3. On day 10 the pending cheque of 80,000,000 issued to supplier 1 is
    // written first and counts in its balance.
    const std::string balances =
        "UPDATE parties SET opening_balance = CASE id WHEN 1 THEN -80249999 WHEN 2 THEN -250000 ELSE -1000000 END "
        "WHERE kind='supplier'";
    const std::string payments =
        "SELECT party_id || '|' || amount || '|' || account_id FROM transactions WHERE kind='payment' ORDER BY id";
    EXPECT_EQ(rows_after_day(10, balances, payments), (Rows{"2|100000|2", "3|400000|2"}));
    EXPECT_EQ(rows_after_day(25, "UPDATE parties SET opening_balance=-249999 WHERE kind='supplier'", payments), Rows{});
    EXPECT_EQ(rows_after_day(25, "UPDATE parties SET opening_balance=-250000 WHERE kind='supplier'", payments),
              (Rows{"1|100000|2", "2|100000|2", "3|100000|2"}));
}

TEST(DemoMoney, TransfersKeepTheCashFloatAndEmptyTheCardReader) {
    struct Case {
        const char* name;
        int day;
        std::int64_t cash, card;
        Rows want;  // from|to|amount
    };
    // Accounts: 1 the cash box, 2 the bank account, 3 the card reader.
    const Case cases[] = {
        {"cash at 5,099,999", 2, 5'099'999, 0, {}},
        {"cash at 5,100,000", 2, 5'100'000, 0, {"1|2|100000"}},
        {"cash below the float", 2, 4'900'000, 0, {}},
        {"card emptied whatever its amount", 2, 5'000'000, 123'456, {"3|2|123456"}},
        {"both, cash first", 2, 7'250'000, 10, {"1|2|2200000", "3|2|10"}},
        {"card overdrawn is left alone", 2, 5'000'000, -10, {}},
        {"no transfer off the fifth", 3, 9'000'000, 1'000, {}},
    };
    for (const Case& c : cases) {
        const std::string balances = "UPDATE accounts SET opening_balance = CASE id WHEN 1 THEN " + std::to_string(c.cash) +
                                     " WHEN 3 THEN " + std::to_string(c.card) + " ELSE opening_balance END";
        EXPECT_EQ(rows_after_day(c.day, balances,
                                 "SELECT account_id || '|' || to_account_id || '|' || amount FROM transactions "
                                 "WHERE kind='transfer' ORDER BY id"),
                  c.want)
            << c.name;
    }
}

}  // namespace
}  // namespace kilomark
