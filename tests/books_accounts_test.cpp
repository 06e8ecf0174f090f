/*
 * Tests the account commands through a test shop: the starter list, the order in which checks
 * refuse a save, trimming and the opening-balance bounds on a save, and when a delete removes,
 * deactivates or refuses an account. Each test asserts on the command's answer text and, where it
 * matters, on the rows the file holds afterwards. Listed balances are checked against the money
 * rows they are derived from. Two tests alter columns by hand to show that a value of the wrong
 * type fails the command instead of being read as something else.
 */
#include <gtest/gtest.h>

#include "books_test_support.h"

namespace kilomark::testing {
namespace {

// A fresh file holds two starter accounts. The cash one, id 1, lists first, and with no money rows
// its balance equals its zero opening balance.
TEST(BooksAccounts, FreshFileListsTheStarterAccountsCashFirst) {
    Shop shop;
    const auto list = reply(shop.call("list_accounts"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].dump(), R"({"id":1,"name":"صندوق","kind":"cash","openingBalance":0,"note":"","balance":0})");
    EXPECT_EQ(list[1]["kind"], "bank");
}

// The cases run in order on one shop. Several rows send more than one bad field, to pin which
// check answers first: the name, then the kind, then the opening balance. The kind must be exactly
// "cash" or "bank", so case and spaces count. The opening balance is allowed only within
// ±1,000,000,000,000,000, so 1,000,000,000,000,001 and INT64_MIN are refused. The argument errors
// come from decoding the input, before any check.
TEST(BooksAccounts, SaveRefusesInCheckOrder) {
    Shop shop;
    const std::string too_big = "موجودی اولیه بیش از اندازه بزرگ است";
    const Case cases[] = {
        {"name of white space only (tab, no-break space, ideographic space)",
         {{"name", "\t\u00a0\u3000"}, {"kind", "cash"}}, "نام حساب را وارد کنید"},
        {"the name is checked before the kind", {{"name", " "}, {"kind", "Cash"}}, "نام حساب را وارد کنید"},
        {"kind with a capital letter", {{"name", "a"}, {"kind", "Cash"}}, "نوع حساب را انتخاب کنید"},
        {"kind with a trailing space", {{"name", "a"}, {"kind", "bank "}}, "نوع حساب را انتخاب کنید"},
        {"the kind is checked before the opening balance",
         {{"name", "a"}, {"kind", "x"}, {"openingBalance", 1000000000000001}}, "نوع حساب را انتخاب کنید"},
        {"opening one above the ceiling", {{"name", "a"}, {"kind", "cash"}, {"openingBalance", 1000000000000001}},
         too_big},
        {"opening one below the floor", {{"name", "a"}, {"kind", "bank"}, {"openingBalance", -1000000000000001}},
         too_big},
        {"the smallest 64-bit opening", {{"name", "a"}, {"kind", "bank"}, {"openingBalance", INT64_MIN}}, too_big},
        {"edit of a missing account", {{"id", 99}, {"name", "a"}, {"kind", "cash"}}, "حساب پیدا نشد"},
        {"a missing kind is an argument error", {{"name", "a"}},
         input_error("save_account", "missing field `kind`")},
        {"a null note is an argument error", {{"name", "a"}, {"kind", "cash"}, {"note", nullptr}},
         input_error("save_account", "invalid type: null, expected a string")},
        {"a balance read and ignored is still type-checked", {{"name", "a"}, {"kind", "cash"}, {"balance", "5"}},
         input_error("save_account", "invalid type: string \"5\", expected i64")},
        {"a fraction is no integer", {{"name", "a"}, {"kind", "cash"}, {"openingBalance", 1.5}},
         input_error("save_account", "invalid type: floating point `1.5`, expected i64")},
        {"an array of the wrong length names the record", json::array({nullptr, "a", "cash"}),
         input_error("save_account", "invalid length 3, expected struct Account with 6 elements")},
        {"a string names the record", "x", input_error("save_account", "invalid type: string \"x\", expected struct Account")},
    };
    // Each input is wrapped under "input", and the case name is shown when the answer differs.
    for (const auto& c : cases) {
        EXPECT_EQ(answer(shop.call("save_account", json{{"input", c.input}})), c.want) << c.name;
    }
    // The count is still the two starter accounts, so no refused save inserted a row.
    EXPECT_EQ(query_one(shop, "SELECT COUNT(*) FROM accounts"), "2") << "a refused save writes nothing";
}

// Both exact bounds, -10^15 and 10^15, are accepted. New ids continue after the two starters as 3
// and 4. The unknown field is ignored, and the sent balance of 77 is not stored.
TEST(BooksAccounts, SaveStoresTrimmedValuesAndTheBoundsOfTheOpeningBalance) {
    Shop shop;
    EXPECT_EQ(answer(shop.call("save_account", json{{"input",
                                                      {{"name", " \u200cبانک ملت "},
                                                       {"kind", "bank"},
                                                       {"openingBalance", -1000000000000000},
                                                       {"note", "  شعبه  مرکزی\n"},
                                                       {"balance", 77},
                                                       {"unknown", true}}}})),
              "3");
    // An account id of 4 confirms that the failed saves of the other test do not apply here, since
    // each test starts from its own shop.
    EXPECT_EQ(answer(shop.call("save_account", json{{"input", {{"name", "b"}, {"kind", "cash"}, {"openingBalance", 1000000000000000}}}})),
              "4");
    const auto list = reply(shop.call("list_accounts"));
    ASSERT_EQ(list.size(), 4u);
    // The order is cash then bank, so the list is 1, 4 (cash) followed by 2, 3 (bank). With no
    // rows, account 4's balance equals its opening balance.
    EXPECT_EQ(list[1]["id"], 4) << "cash accounts come before bank accounts";
    EXPECT_EQ(list[1]["balance"], 1000000000000000);
    // Trimming removes the outer spaces and the note's trailing newline but keeps the inner double
    // space.
    EXPECT_EQ(list[3].dump(), "{\"id\":3,\"name\":\"\u200cبانک ملت\",\"kind\":\"bank\",\"openingBalance\":-1000000000000000,"
                              "\"note\":\"شعبه  مرکزی\",\"balance\":-1000000000000000}")
        << "the zero width non-joiner stays, the sent balance is ignored";

    // An edit changes the kind and the opening balance; created_at stays.
    const std::string created = query_one(shop, "SELECT created_at FROM accounts WHERE id=3");
    // created_at is set to 5 by hand so the edit below can show it is left untouched.
    run_sql(shop, "UPDATE accounts SET created_at=5 WHERE id=3");
    // An edit answers with the same id it was given.
    EXPECT_EQ(answer(shop.call("save_account", json{{"input", {{"id", 3}, {"name", "x"}, {"kind", "cash"}, {"openingBalance", 10}}}})),
              "3");
    EXPECT_EQ(query_one(shop, "SELECT name || '|' || kind || '|' || opening_balance || '|' || created_at FROM accounts WHERE id=3"),
              "x|cash|10|5");
    // The stamp read before the hand edit was non-empty, so the first save did set created_at.
    EXPECT_FALSE(created.empty());

    // The record as an array of all six values in key order.
    EXPECT_EQ(answer(shop.call("save_account", json{{"input", json::array({nullptr, "c", "cash", 0, "", 0})}})), "5");
}

// The account balances here are opening balance plus the effect of the rows. Account 4 is 500 -
// 500 = 0, account 5 is 500 - 400 = 100, and account 6 is +70 from the transfer and -70 from its
// expense, so 0.
TEST(BooksAccounts, DeleteRemovesDeactivatesOrRefuses) {
    Shop shop;
    // 3: opening 500, no rows; 4: opening 500, one paid expense of 500; 5: same with 400;
    // 6: only the receiving account of a transfer, balance back to zero.
    run_sql(shop,
            "INSERT INTO accounts(id, name, kind, opening_balance, created_at) VALUES"
            " (3, 'a', 'cash', 500, 0), (4, 'b', 'cash', 500, 0), (5, 'c', 'cash', 500, 0), (6, 'd', 'bank', 0, 0);"
            "INSERT INTO transactions(kind, at, amount, account_id, created_at) VALUES"
            " ('expense', 0, 500, 4, 0), ('expense', 0, 400, 5, 0);"
            "INSERT INTO transactions(kind, at, amount, account_id, to_account_id, created_at) VALUES"
            " ('transfer', 0, 70, 1, 6, 0);"
            "INSERT INTO transactions(kind, at, amount, account_id, created_at) VALUES ('expense', 0, 70, 6, 0);");
    // The deletes run in order on one file. Unknown ids answer null rather than failing.
    const Case cases[] = {
        {"no money row: removed whatever its opening balance", {{"id", 3}}, "null"},
        {"balance zero after its rows: deactivated", {{"id", 4}}, "null"},
        {"balance not zero", {{"id", 5}}, "موجودی این حساب صفر نیست؛ ابتدا آن را به حساب دیگری انتقال دهید"},
        {"named only as the receiving account of a transfer", {{"id", 6}}, "null"},
        {"an id that names no account", {{"id", 999}}, "null"},
        {"a fraction is an argument error", {{"id", 3.5}},
         "invalid args `id` for command `delete_account`: invalid type: floating point `3.5`, expected i64"},
    };
    for (const auto& c : cases) EXPECT_EQ(answer(shop.call("delete_account", c.input)), c.want) << c.name;
    // Account 3 has no row left at all, while 4 and 6 stay with active 0 because rows refer to
    // them. Account 5 is untouched.
    EXPECT_EQ(query_column(shop, "SELECT id || ':' || active FROM accounts ORDER BY id"),
              (std::vector<std::string>{"1:1", "2:1", "4:0", "5:1", "6:0"}));

    // A deactivated account is gone from the list and cannot be edited.
    const auto list = reply(shop.call("list_accounts"));
    // Only the active accounts 1, 2 and 5 are listed.
    EXPECT_EQ(list.size(), 3u);
    // An edit looks only among active accounts, so the deactivated account 4 answers as not found.
    EXPECT_EQ(answer(shop.call("save_account", json{{"input", {{"id", 4}, {"name", "b"}, {"kind", "cash"}}}})),
              "حساب پیدا نشد");
}

// Account 2 has no money rows, so deleting it leaves account 1 as the only active account.
TEST(BooksAccounts, TheLastActiveAccountStays) {
    Shop shop;
    EXPECT_EQ(answer(shop.call("delete_account", json{{"id", 2}})), "null");
    EXPECT_EQ(answer(shop.call("delete_account", json{{"id", 1}})), "دستکم یک حساب باید بماند")
        << "refused even without money rows";
    // Account 1 now has a balance of 9, so both the count rule and the balance rule would refuse.
    // The expected answer shows the count is checked first.
    run_sql(shop, "INSERT INTO transactions(kind, at, amount, account_id, created_at) VALUES ('income', 0, 9, 1, 0)");
    EXPECT_EQ(answer(shop.call("delete_account", json{{"id", 1}})), "دستکم یک حساب باید بماند")
        << "the count comes before the balance";
}

// Income and receipt rows add to their account, and a payment subtracts. A transfer moves money
// from account_id to to_account_id. The unpaid expense with no account affects neither balance.
TEST(BooksAccounts, ListedBalanceComesFromTheRows) {
    Shop shop;
    run_sql(shop,
            "INSERT INTO transactions(kind, at, amount, account_id, created_at) VALUES"
            " ('income', 0, 1000, 1, 0), ('receipt', 0, 200, 1, 0), ('payment', 0, 50, 1, 0);"
            "INSERT INTO transactions(kind, at, amount, account_id, to_account_id, created_at) VALUES"
            " ('transfer', 0, 300, 1, 2, 0);"
            "INSERT INTO transactions(kind, at, amount, paid, created_at) VALUES ('expense', 0, 999, 0, 0);");
    const auto list = reply(shop.call("list_accounts"));
    // 1000 + 200 - 50 - 300 = 850.
    EXPECT_EQ(list[0]["balance"], 1000 + 200 - 50 - 300);
    EXPECT_EQ(list[1]["balance"], 300);
}

// The money rows net to 0, so treating the opening balance of 0.5 as zero would make the account
// deletable.
TEST(BooksAccounts, ABalanceThatIsNoIntegerIsNotTakenForZero) {
    Shop shop;
    // A hand-edited file: half a unit left in an account whose money rows net to zero.
    run_sql(shop, "UPDATE accounts SET opening_balance=0.5 WHERE id=2;"
                  "INSERT INTO transactions(kind, at, amount, account_id, created_at) VALUES"
                  " ('income', 0, 5, 2, 0), ('expense', 0, 5, 2, 0);");
    // The delete reads the balance as an integer, so a REAL value fails it with the reader's type
    // error.
    const std::string refused = answer(shop.call("delete_account", json{{"id", 2}}));
    // rfind with position 0 checks that the answer starts with this text.
    EXPECT_EQ(refused.rfind("خواندن موجودی حساب ناموفق بود: Invalid column type Real at index: 0", 0), 0u) << refused;
    // A failed read leaves the account active.
    EXPECT_EQ(query_one(shop, "SELECT active FROM accounts WHERE id=2"), "1") << "the account stays";
}

// Text stored in opening_balance, the fourth column, fails the whole list rather than being
// skipped.
TEST(BooksAccounts, AColumnOfAnotherTypeFailsTheList) {
    Shop shop;
    run_sql(shop, "UPDATE accounts SET opening_balance='x' WHERE id=2");
    EXPECT_EQ(answer(shop.call("list_accounts")),
              "خواندن حسابها ناموفق بود: Invalid column type Text at index: 3, name: opening_balance");
}

}  // namespace
}  // namespace kilomark::testing
