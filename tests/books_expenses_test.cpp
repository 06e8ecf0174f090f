/*
 * Tests monthly expense series, the due-expense list and payment: add_monthly_expenses,
 * books::insert_expense_series, list_due_expenses, pay_expense and delete_transaction with
 * following. A series stores one expense row per date, in the order sent, all sharing a series_id.
 * A row sent as paid is stored paid with its account only when it is dated at most twelve hours
 * after now; later rows are stored unpaid with no account. A refusal of any row leaves nothing
 * stored. The fixed-clock test calls insert_expense_series directly so the twelve-hour boundary
 * can be hit to the second.
 */
#include <gtest/gtest.h>

#include "books_test_support.h"
#include "commands/books/expenses.h"

namespace kilomark::testing {
namespace {

// Builds add_monthly_expenses arguments: the shared row under input and one date per row under
// dates.
json monthly(json input, const std::vector<std::int64_t>& dates) { return {{"input", std::move(input)}, {"dates", dates}}; }

// Returns the dates 1..n; for n of zero or less the vector is empty.
std::vector<std::int64_t> count_up(std::int64_t n) {
    std::vector<std::int64_t> dates;
    for (std::int64_t i = 1; i <= n; ++i) dates.push_back(i);
    return dates;
}

// Every case must fail with nothing stored, which the zero count at the end checks. The income
// case sends no dates yet gets the kind refusal, so the kind is checked before the dates are
// counted. 121 dates are refused, while 120 are accepted in the next test.
TEST(BooksExpenses, SeriesRefusalsLeaveNoRow) {
    Shop shop;
    const std::int64_t now = now_unix_seconds();
    const json paid_rent = {{"kind", "expense"}, {"at", 0}, {"amount", 100}, {"categoryId", 1}};
    // In the rollback case, the first date, 40 days ahead, makes an unpaid row. The second date, a
    // day past, makes a paid row that needs an account, and paid_rent has none. Refusing the
    // second row also removes the first.
    const Case cases[] = {
        {"only expenses repeat, before the dates are counted",
         monthly({{"kind", "income"}, {"at", 0}, {"amount", 5}}, {}), "فقط هزینه میتواند ماهانه تکرار شود"},
        {"kind compared byte for byte", monthly({{"kind", "Expense"}, {"at", 0}, {"amount", 5}}, {1}),
         "فقط هزینه میتواند ماهانه تکرار شود"},
        {"no date", monthly(paid_rent, {}), "بازه تکرار ماهانه نامعتبر است"},
        {"121 dates", monthly(paid_rent, count_up(121)), "بازه تکرار ماهانه نامعتبر است"},
        {"a row refused by the money rules", monthly({{"kind", "expense"}, {"at", 0}, {"amount", 0}}, {1}), "مبلغ را وارد کنید"},
        {"a later paid row without account rolls back the unpaid row before it",
         monthly(paid_rent, {now + 40 * 86400, now - 86400}), "حساب را انتخاب کنید"},
        {"an income category is refused on the first row", monthly({{"kind", "expense"}, {"at", 0}, {"amount", 5},
                                                                    {"categoryId", 8}, {"paid", false}}, {1}),
         "دسته پیدا نشد"},
        {"a date that is not an integer", json{{"input", paid_rent}, {"dates", {1, "2"}}},
         "invalid args `dates` for command `add_monthly_expenses`: invalid type: string \"2\", expected i64"},
    };
    for (const auto& c : cases) EXPECT_EQ(answer(shop.call("add_monthly_expenses", c.input)), c.want) << c.name;
    EXPECT_EQ(query_one(shop, "SELECT COUNT(*) FROM transactions"), "0");
}

TEST(BooksExpenses, SeriesStoresPaidRowsUpToTwelveHoursAheadAndTheRestUnpaid) {
    Shop shop;
    const std::int64_t now = now_unix_seconds();
    const std::int64_t month = 30 * 86400;
    std::vector<std::int64_t> dates;
    // Twelve dates a month apart, starting a month ago; only the first two fall no later than
    // twelve hours after now.
    for (int i = -1; i < 11; ++i) dates.push_back(now + i * month);
    const json rent = {{"kind", "expense"}, {"at", 0}, {"amount", 100}, {"accountId", 2}, {"categoryId", 1},
                       {"title", " اجاره "}, {"paid", true}};
    // The answer is the number of rows stored; the padded title is stored trimmed.
    EXPECT_EQ(answer(shop.call("add_monthly_expenses", monthly(rent, dates))), "12");
    EXPECT_EQ(query_column(shop, "SELECT paid||'|'||IFNULL(account_id,'-')||'|'||series_id||'|'||title FROM transactions"
                                 " ORDER BY id LIMIT 3"),
              (std::vector<std::string>{"1|2|1|اجاره", "1|2|1|اجاره", "0|-|1|اجاره"}));
    // The ten later rows are stored unpaid with no account, even though the input was sent paid
    // with account 2.
    EXPECT_EQ(query_one(shop, "SELECT COUNT(*) FROM transactions WHERE series_id=1 AND paid=0 AND account_id IS NULL"), "10");

    // Sent unpaid, no account is needed; 120 small dates are read as integers too.
    const json unpaid = {{"kind", "expense"}, {"at", 0}, {"amount", 5}, {"paid", false}};
    // paid false stores every row unpaid, so no accountId is needed even for these past dates. The
    // 120-date limit is inclusive.
    EXPECT_EQ(answer(shop.call("add_monthly_expenses", monthly(unpaid, count_up(120)))), "120");
    // The second series starts at id 13 and every row in it carries series_id 13, its first row's
    // id, just as series 1 did.
    EXPECT_EQ(query_one(shop, "SELECT COUNT(*)||'|'||MIN(series_id)||'|'||MAX(series_id)||'|'||SUM(paid) FROM transactions WHERE id>12"),
              "120|13|13|0");
    // One date is accepted, paid when its date has come.
    EXPECT_EQ(answer(shop.call("add_monthly_expenses", monthly(rent, {now - 5}))), "1");
}

TEST(BooksExpenses, SeriesBoundaryAndOrderWithAFixedClock) {
    Shop shop;
    auto conn = shop.connect();
    books::Transaction rent;
    rent.kind = "expense";
    rent.amount = 10;
    rent.account_id = 1;
    const std::int64_t now = 1'700'000'000;
    // With a fixed now, 43201 seconds ahead is one past twelve hours and is stored unpaid. Exactly
    // 43200 ahead and one second back are both stored paid.
    const std::int64_t dates[] = {now + 43201, now + 43200, now - 1};
    // Answers the count of rows stored and stamps each created_at with the given now.
    EXPECT_EQ(books::insert_expense_series(conn, rent, dates, now), 3);
    EXPECT_EQ(column(conn, "SELECT id||':'||(at-1700000000)||':'||paid||':'||created_at FROM transactions ORDER BY id"),
              (std::vector<std::string>{"1:43201:0:1700000000", "2:43200:1:1700000000", "3:-1:1:1700000000"}))
        << "stored in the order sent";
    conn.execute("UPDATE transactions SET paid=0, account_id=NULL");
    // Deleting row 2 with following removes rows 2 and 3 but keeps row 1. Row 1's date is the
    // latest of the three, so following selects by id, not by date.
    EXPECT_EQ(answer(shop.call("delete_transaction", json{{"id", 2}, {"following", true}})), "null");
    EXPECT_EQ(column(conn, "SELECT id FROM transactions"), std::vector<std::string>{"1"}) << "following goes by id";
}

TEST(BooksExpenses, DueListAndPayment) {
    Shop shop;
    const std::int64_t now = now_unix_seconds();
    // Seeds unpaid expenses 1 to 4, a paid expense 5 and an income 6 on account 1, plus a
    // deactivated account 3.
    run_sql(shop,
            "INSERT INTO accounts(id, name, kind, active, created_at) VALUES (3, 'old', 'cash', 0, 0);"
            "INSERT INTO transactions(id, kind, at, amount, paid, created_at) VALUES"
            " (1, 'expense', 500, 10, 0, 0), (2, 'expense', 400, 11, 0, 0), (3, 'expense', 400, 12, 0, 0),"
            " (4, 'expense', 900, 13, 0, 0);"
            "INSERT INTO transactions(id, kind, at, amount, account_id, created_at) VALUES"
            " (5, 'expense', 100, 14, 1, 0), (6, 'income', 100, 15, 1, 0);");
    auto due = [&](std::int64_t until) {
        std::vector<std::int64_t> ids;
        for (const auto& row : reply(shop.call("list_due_expenses", json{{"until", until}}))) ids.push_back(row["id"]);
        return ids;
    };
    // With until 900, the rows at 400 (ids 2 then 3) come before the row at 500. Row 4, dated
    // exactly 900, is left out.
    EXPECT_EQ(due(900), (std::vector<std::int64_t>{2, 3, 1})) << "oldest first, a row dated until is not due, paid never";
    // No unpaid row is dated before 400, and the empty list answers [].
    EXPECT_EQ(answer(shop.call("list_due_expenses", json{{"until", 400}})), "[]");

    const std::string not_found = "هزینه پرداختنشدهای با این مشخصات پیدا نشد";
    // A paid expense, an income row and an unknown id all get the same not-found text. Row 4 is
    // paid once, then refused as already paid. The last case omits both accountId and at, and the
    // error names accountId.
    const Case cases[] = {
        {"a payment date too far ahead", {{"id", 1}, {"accountId", 1}, {"at", now + 86400}}, "تاریخ نمیتواند در آینده باشد"},
        {"a deactivated account", {{"id", 1}, {"accountId", 3}, {"at", now}}, "حساب پیدا نشد"},
        {"a missing account", {{"id", 1}, {"accountId", 42}, {"at", now}}, "حساب پیدا نشد"},
        {"a paid expense", {{"id", 5}, {"accountId", 1}, {"at", now}}, not_found},
        {"an income row", {{"id", 6}, {"accountId", 1}, {"at", now}}, not_found},
        {"a missing row", {{"id", 77}, {"accountId", 1}, {"at", now}}, not_found},
        {"paid now, though its own date lies ahead", {{"id", 4}, {"accountId", 2}, {"at", now}}, "null"},
        {"paid twice", {{"id", 4}, {"accountId", 2}, {"at", now}}, not_found},
        {"arguments in order: accountId before at", {{"id", 1}}, "invalid args `accountId` for command `pay_expense`: "
                                                                 "command pay_expense missing required key accountId"},
    };
    for (const auto& c : cases) EXPECT_EQ(answer(shop.call("pay_expense", c.input)), c.want) << c.name;
    // Paying row 4 marked it paid, set account 2 and replaced its date with the payment time now.
    EXPECT_EQ(query_one(shop, "SELECT paid||'|'||account_id||'|'||(at=" + std::to_string(now) + ") FROM transactions WHERE id=4"), "1|2|1");
    // The refused attempts on row 1 left it unpaid.
    EXPECT_EQ(query_one(shop, "SELECT paid FROM transactions WHERE id=1"), "0");
    // The second listed account shows -13, the expense of 13 paid from account 2.
    EXPECT_EQ(reply(shop.call("list_accounts"))[1]["balance"], -13);
}

TEST(BooksExpenses, DueListKeepsTheOldest500) {
    Shop shop;
    run_sql(shop,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<501)"
            " INSERT INTO transactions(kind, at, amount, paid, created_at) SELECT 'expense', i, 1, 0, 0 FROM n;");
    const auto rows = reply(shop.call("list_due_expenses", json{{"until", 100000}}));
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.back()["at"], 500) << "the newest is left out";
}

}  // namespace
}  // namespace kilomark::testing
