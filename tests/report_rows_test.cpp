/*
 * Exercises the get_report_rows command against shop fixtures. Each test builds a testing::Shop,
 * fills it from a fixture or with direct SQL, calls the command with a from/to period, and checks
 * the reply text or one of its three lists: invoices, money and productSales. Whole replies are
 * compared as strings, so both key order and compactness matter.
 */
#include <gtest/gtest.h>

#include "fixture_files.h"
#include "shop_steps.h"
#include "test_support.h"

namespace kilomark {
namespace {

using ordered_json = nlohmann::ordered_json;

// The reply must be exactly this text: compact, keys in their fixed order.
std::string compact(const char* readable) { return ordered_json::parse(readable).dump(); }

// Builds the command's argument; the tests below show that from is inclusive and to is exclusive.
nlohmann::json period(std::int64_t from, std::int64_t to) { return {{"from", from}, {"to", to}}; }

TEST(ReportRows, PeriodOfTheSmallShop) {
    testing::Shop shop;
    auto conn = shop.connect();
    testing::run_fixture(conn, "small_shop.sql");

    // Half-open [1000, 3000): sale 1 dated exactly 1000 is in, sale 3 dated exactly 3000 is out, the
    // cancelled sale and the unpaid expense are absent. Sale 1 was also paid at 500, outside the period:
    // that payment counts in its paidAmount but is no money row of the period.
    const auto outcome = shop.call("get_report_rows", period(1000, 3000));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // The productSales rows come largest amount first: 4500, 1500, 1000, then 800.
    EXPECT_EQ(outcome.json, compact(R"({
      "invoices": [
        {"kind":"sale","at":1000,"itemsAmount":3000,"discountAmount":100,"totalAmount":2900,"costAmount":500,"paidAmount":2400},
        {"kind":"purchase","at":1500,"itemsAmount":3330,"discountAmount":0,"totalAmount":3330,"costAmount":0,"paidAmount":3330},
        {"kind":"sale","at":2500,"itemsAmount":0,"discountAmount":0,"totalAmount":0,"costAmount":0,"paidAmount":0},
        {"kind":"sale","at":2600,"itemsAmount":4800,"discountAmount":0,"totalAmount":4800,"costAmount":1,"paidAmount":0}
      ],
      "money": [
        {"kind":"receipt","at":1000,"amount":400,"categoryName":null,"accountId":1,"toAccountId":null},
        {"kind":"expense","at":1200,"amount":700,"categoryName":"اجاره","accountId":1,"toAccountId":null},
        {"kind":"transfer","at":1400,"amount":300,"categoryName":null,"accountId":1,"toAccountId":2},
        {"kind":"payment","at":1500,"amount":3330,"categoryName":null,"accountId":2,"toAccountId":null},
        {"kind":"receipt","at":1700,"amount":1200,"categoryName":null,"accountId":1,"toAccountId":null}
      ],
      "productSales": [
        {"productId":null,"title":"Labor","unit":"عدد","quantity":3000,"amount":4500,"cost":0},
        {"productId":1,"title":"Oil","unit":"L","quantity":1500,"amount":1500,"cost":500},
        {"productId":1,"title":"Oil 5W","unit":"L","quantity":1,"amount":1000,"cost":0},
        {"productId":2,"title":"Filter","unit":"pcs","quantity":1,"amount":800,"cost":1}
      ]
    })"));
}

TEST(ReportRows, EmptyOrReversedPeriodAnswersThreeEmptyLists) {
    testing::Shop shop;
    auto conn = shop.connect();
    testing::run_fixture(conn, "small_shop.sql");
    // 2000 to 2000 is an empty half-open range and 3000 to 1000 is a reversed one; both succeed
    // with empty lists rather than failing.
    for (const auto& [from, to] : {std::pair{2000, 2000}, std::pair{3000, 1000}}) {
        const auto outcome = shop.call("get_report_rows", period(from, to));
        ASSERT_TRUE(outcome.ok) << outcome.error;
        EXPECT_EQ(outcome.json, R"({"invoices":[],"money":[],"productSales":[]})");
    }
}

TEST(ReportRows, PaidLaterExpenseJoinsTheMoneyRows) {
    testing::Shop shop;
    auto conn = shop.connect();
    testing::run_fixture(conn, "small_shop.sql");
    // Marking expense 5 paid on account 4 is enough to make it a money row of its own date.
    conn.execute("UPDATE transactions SET paid=1, account_id=4 WHERE id=5");
    const auto money = shop.call("get_report_rows", period(1300, 1301)).value()["money"];
    // money is held as nlohmann::json, whose dump sorts keys alphabetically, so the expected text
    // starts with accountId, unlike the ordered reply.
    EXPECT_EQ(money.dump(), R"([{"accountId":4,"amount":900,"at":1300,"categoryName":"قبوض","kind":"expense","toAccountId":null}])");
}

TEST(ReportRows, ProductSalesKeepTheTwoHundredLargest) {
    testing::Shop shop;
    auto conn = shop.connect();
    // One sale at time 10 with 250 hand lines; line i has unit price and total i, so the line
    // amounts run from 1 to 250.
    conn.execute(R"SQL(
        INSERT INTO invoices(id, kind, number, at, items_amount, total_amount, created_at)
            VALUES (1, 'sale', 1, 10, 0, 0, 10);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)
        INSERT INTO invoice_items(invoice_id, title, quantity, unit_price, total_amount)
            SELECT 1, 'item ' || i, 1000, i, i FROM n;
    )SQL");
    const auto sales = shop.call("get_report_rows", period(0, 100)).value()["productSales"];
    ASSERT_EQ(sales.size(), 200u);
    EXPECT_EQ(sales.front()["amount"], 250);
    EXPECT_EQ(sales.back()["amount"], 51);
}

TEST(ReportRows, ValueOfTheWrongTypeFailsTheWholeReport) {
    testing::Shop shop;
    auto conn = shop.connect();
    testing::run_fixture(conn, "small_shop.sql");
    // A text amount in transaction 4 makes reading that row fail at column index 2 of the report's
    // query.
    conn.execute("UPDATE transactions SET amount='many' WHERE id=4");
    const auto outcome = shop.call("get_report_rows", period(1000, 3000));
    ASSERT_FALSE(outcome.ok);
    // No partial report comes back; the whole call fails with a Persian prefix followed by the
    // column-type error text.
    EXPECT_EQ(outcome.error, "خواندن گزارش ناموفق بود: Invalid column type Text at index: 2, name: amount");
}

TEST(ReportRows, ReadsTheSampleShopWhileItIsOpen) {
    testing::Shop shop;
    // With the sample shop open, the report reads the sample file instead of the main file.
    testing::open_sample_shop(shop);
    {
        // The block ends the sample connection's scope before the command runs.
        auto sample = open_connection(shop.database().sample_file());
        sample.execute("INSERT INTO transactions(kind, at, amount, account_id, created_at) VALUES ('income', 5, 70, 1, 5)");
    }
    // The transaction written straight into the sample file is the only money row of period 0 to
    // 10.
    const auto money = shop.call("get_report_rows", period(0, 10)).value()["money"];
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0]["amount"], 70);
}

}  // namespace
}  // namespace kilomark
