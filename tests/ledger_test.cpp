/*
 * Tests the ledger helpers: formatting of amounts kept as integer thousandths, the checks that
 * refuse bad amounts, dates, titles and references with a CommandError, and the balance sums read
 * from a shop database. refusal turns each check into one string, either the error text or
 * "passes", so the case tables compare a single value per case. The database tests fill a
 * testing::Shop connection with raw SQL, then call the sum and reference functions on that same
 * connection.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "base/command_error.h"
#include "ledger/input_checks.h"
#include "ledger/ledger_sums.h"
#include "ledger/row_limits.h"
#include "test_support.h"

namespace kilomark {
namespace {

// Any exception other than CommandError is not caught here and fails the test.
std::string refusal(const std::function<void()>& check) {
    try {
        check();
    } catch (const CommandError& e) {
        return e.what();
    }
    return "passes";
}

TEST(Ledger, FormatThousandths) {
    // Values are thousandths: 1500 prints "1.5", trailing zeros are dropped and the point goes
    // when the fraction is zero (3000 gives "3"); the sign is kept below one unit (-1 gives
    // "-0.001"); the int64 minimum, which has no positive counterpart, must print without
    // overflow.
    const std::pair<std::int64_t, const char*> cases[] = {
        {1500, "1.5"},    {1050, "1.05"},   {12345, "12.345"}, {1, "0.001"}, {250, "0.25"},  {-500, "-0.5"},
        {-1, "-0.001"},   {-1500, "-1.5"},  {3000, "3"},       {-3000, "-3"}, {0, "0"},       {-999, "-0.999"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775.808"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775.807"},
    };
    for (const auto& [value, want] : cases) EXPECT_EQ(format_thousandths(value), want) << value;
}

TEST(Ledger, AmountDateAndTitleChecks) {
    struct Case {
        const char* name;
        std::function<void()> check;
        std::string want;
    };
    // From these cases: check_not_future allows 43200 seconds past the given now (1700043200
    // passes, one second more fails); kEarliestDate and kLatestDate are both accepted and one
    // beyond either is refused; the int64 minimum gets the range message; tab and U+3000 count as
    // white space in a title.
    const Case cases[] = {
        {"zero is not positive", [] { check_positive_amount(0, "مبلغ"); }, "مبلغ را وارد کنید"},
        {"negative is not positive", [] { check_positive_amount(-5, "مبلغ"); }, "مبلغ را وارد کنید"},
        {"one passes", [] { check_positive_amount(1, "مبلغ"); }, "passes"},
        {"the ceiling passes", [] { check_positive_amount(max_amount, "مبلغ"); }, "passes"},
        {"above the ceiling", [] { check_positive_amount(max_amount + 1, "مبلغ"); }, "مبلغ بیش از اندازه بزرگ است"},
        {"zero is non-negative", [] { check_nonnegative_amount(0, "تخفیف"); }, "passes"},
        {"minus one is negative", [] { check_nonnegative_amount(-1, "تخفیف"); }, "تخفیف نمیتواند منفی باشد"},
        {"twelve hours ahead passes", [] { check_not_future(1'700'043'200, 1'700'000'000); }, "passes"},
        {"one second more is future", [] { check_not_future(1'700'043'201, 1'700'000'000); },
         "تاریخ نمیتواند در آینده باشد"},
        {"the calendar's first day passes", [] { check_not_future(kEarliestDate, 0); }, "passes"},
        {"before the calendar", [] { check_not_future(kEarliestDate - 1, 0); }, "تاریخ باید از سال 1900 تا سال 2199 میلادی باشد"},
        {"the smallest integer", [] { check_not_future(std::numeric_limits<std::int64_t>::min(), 0); },
         "تاریخ باید از سال 1900 تا سال 2199 میلادی باشد"},
        {"the calendar's last day passes", [] { check_calendar_date(kLatestDate); }, "passes"},
        {"after the calendar", [] { check_calendar_date(kLatestDate + 1); }, "تاریخ باید از سال 1900 تا سال 2199 میلادی باشد"},
        {"spaces only title", [] { require_item_title(" \t\u3000"); }, "شرح قلم را وارد کنید"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.check), c.want) << c.name;
    constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
    // Both calls involve values where a plain subtraction or addition of the two arguments would
    // overflow int64; the expected answers show the slack test stays correct there.
    EXPECT_FALSE(within_date_slack(kLargest, -10)) << "no overflow with a clock far below zero";
    EXPECT_TRUE(within_date_slack(kLargest, kLargest - 5)) << "no overflow near the limit";
    // The title comes back trimmed of surrounding white space.
    EXPECT_EQ(require_item_title(" x "), "x");
    EXPECT_EQ(require_item_title("\u200cx"), "\u200cx") << "zero width non-joiner is not white space";
}

TEST(Ledger, BalancesAreSumsOverRows) {
    testing::Shop shop;
    auto conn = shop.connect();
    // Worked sums: party 1 is 1000 opening + 500 active sale - 300 receipt - 100 received cheque =
    // 1100, with the cancelled 900 sale left out; account 1 gets the 300 receipt and loses the 50
    // transfer to account 2; the 70 expense is unpaid and touches no account; product 1 has no
    // movements, so its stock is 0.
    conn.execute(
        "INSERT INTO parties(id, name, opening_balance, created_at) VALUES (1, 'p', 1000, 0);"
        "INSERT INTO invoices(kind, number, party_id, at, items_amount, total_amount, created_at, status)"
        " VALUES ('sale', 1, 1, 0, 500, 500, 0, 'active'), ('sale', 2, 1, 0, 900, 900, 0, 'cancelled');"
        "INSERT INTO transactions(kind, at, amount, account_id, party_id, created_at) VALUES ('receipt', 0, 300, 1, 1, 0);"
        "INSERT INTO cheques(kind, party_id, amount, due_at, created_at) VALUES ('received', 1, 100, 0, 0);"
        "INSERT INTO transactions(kind, at, amount, account_id, to_account_id, created_at) VALUES ('transfer', 0, 50, 1, 2, 0);"
        "INSERT INTO transactions(kind, at, amount, paid, created_at) VALUES ('expense', 0, 70, 0, 0);"
        "INSERT INTO products(id, name, created_at) VALUES (1, 'x', 0);");
    EXPECT_EQ(party_balance(conn, 1), 1100);
    EXPECT_EQ(account_balance(conn, 1), 300 - 50);
    EXPECT_EQ(account_balance(conn, 2), 50);
    EXPECT_EQ(product_stock(conn, 1), 0);
    // Party 99 does not exist, so the sum query yields no row and the error carries that driver
    // text after the command's own prefix.
    EXPECT_EQ(refusal([&] { party_balance(conn, 99); }), "خواندن مانده طرفحساب ناموفق بود: Query returned no rows");
}

TEST(Ledger, ASumThatIsNoIntegerIsAFailedRead) {
    testing::Shop shop;
    auto conn = shop.connect();
    // A hand-edited file: a real opening balance, which SQLite keeps as a real in an INTEGER column.
    conn.execute("UPDATE accounts SET opening_balance=0.5 WHERE id=1;"
                 "INSERT INTO parties(id, name, opening_balance, created_at) VALUES (1, 'p', -0.25, 0);");
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix; the real value makes
    // the sum a real, which the integer read refuses instead of rounding.
    EXPECT_EQ(refusal([&] { account_balance(conn, 1); }).rfind("خواندن موجودی حساب ناموفق بود: Invalid column type Real at index: 0", 0), 0u);
    EXPECT_EQ(refusal([&] { party_balance(conn, 1); }).rfind("خواندن مانده طرفحساب ناموفق بود: Invalid column type Real at index: 0", 0), 0u);
    // Account 2 holds no real value, so its read still succeeds.
    EXPECT_EQ(account_balance(conn, 2), 0);
}

TEST(Ledger, ReferenceChecks) {
    testing::Shop shop;
    auto conn = shop.connect();
    conn.execute(
        "INSERT INTO accounts(id, name, kind, active, created_at) VALUES (3, 'old', 'cash', 0, 0);"
        "INSERT INTO parties(id, name, active, created_at) VALUES (4, 'gone', 0, 0);"
        "UPDATE categories SET active=0 WHERE id=1;");
    // Account 3 and party 4 are inactive and category 1 is deactivated; the cases show a
    // deactivated row and a missing id give the same message, and a deactivated category of the
    // asked kind still passes.
    const std::optional<std::int64_t> none;
    struct Case {
        const char* name;
        std::function<void()> check;
        std::string want;
    };
    const Case cases[] = {
        {"deactivated row", [&] { require_active_row(conn, "accounts", 3, "حساب پیدا نشد"); }, "حساب پیدا نشد"},
        {"missing row", [&] { require_active_row(conn, "accounts", 42, "حساب پیدا نشد"); }, "حساب پیدا نشد"},
        {"no account chosen", [&] { require_account(conn, none, "حساب مبدأ"); }, "حساب مبدأ را انتخاب کنید"},
        {"no category passes", [&] { check_category_kind(conn, none, "income"); }, "passes"},
        {"other kind refused", [&] { check_category_kind(conn, 1, "income"); }, "دسته پیدا نشد"},
        {"deactivated category of the kind passes", [&] { check_category_kind(conn, 1, "expense"); }, "passes"},
        {"absent ids pass",
         [&] {
             const std::optional<std::int64_t> ids[] = {none, none};
             check_row_refs_active(conn, ids, none);
         },
         "passes"},
        {"account sentence first",
         [&] {
             const std::optional<std::int64_t> ids[] = {std::int64_t{3}};
             // Both references are inactive here, and the account's message is the one given, so
             // accounts are checked before the party.
             check_row_refs_active(conn, ids, std::int64_t{4});
         },
         "حساب این ردیف حذف شده است؛ تغییر آن موجودی حساب حذفشده را عوض میکند"},
        {"party sentence",
         [&] {
             const std::optional<std::int64_t> ids[] = {std::int64_t{1}};
             // Account 1 is active, so only the party's inactivity is reported.
             check_row_refs_active(conn, ids, std::int64_t{4});
         },
         "طرفحساب این ردیف حذف شده است؛ تغییر آن مانده طرفحساب حذفشده را عوض میکند"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.check), c.want) << c.name;
}

}  // namespace
}  // namespace kilomark
