#include <gtest/gtest.h>

#include "books_test_support.h"
#include "ledger/ledger_sums.h"

namespace kilomark::testing {
namespace {

// Lists written row by row still answer as when every row was read before any was written: a column of
// the wrong type in a later row fails before text that is not UTF-8 in an earlier one, and a party
// balance past 64 bits is answered by the balance expression itself.
TEST(BooksListFailures, AnswerAsWhenEveryRowWasReadFirst) {
    struct Case {
        const char* name;
        std::string sql;  // run on a shop with one account and parties 1 ('a') and 2 ('b')
        std::string command;
        json args;
        std::string want;
    };
    const std::string money = "INSERT INTO transactions(kind, at, amount, account_id, party_id, title, note, created_at) VALUES ";
    const std::string bad_text = "[json.exception.type_error.316] invalid UTF-8 byte at index 0: 0xFF";
    const std::vector<Case> cases = {
        {"transactions: bad text alone", money + "('receipt', 200, 1, 1, 1, CAST(X'FF' AS TEXT), '', 1)",
         "list_transactions", json{{"from", 0}, {"to", 1000}}, bad_text},
        {"transactions: a later blob first", money + "('receipt', 200, 1, 1, 1, CAST(X'FF' AS TEXT), '', 1), ('receipt', 100, 1, 1, 1, '', X'41', 1)",
         "list_transactions", json{{"from", 0}, {"to", 1000}},
         "خواندن تراکنشها ناموفق بود: Invalid column type Blob at index: 9, name: note"},
        {"statement: a later blob first", money + "('receipt', 100, 1, 1, 1, CAST(X'FF' AS TEXT), '', 1), ('receipt', 200, 1, 1, 1, X'41', '', 1)",
         "get_party_statement", json{{"partyId", 1}},
         "خواندن صورتحساب ناموفق بود: Invalid column type Blob at index: 4, name: note"},
        {"parties: bad text alone", "UPDATE parties SET note=CAST(X'FF' AS TEXT) WHERE id=1", "list_parties", json::object(), bad_text},
        {"parties: a later blob first", "UPDATE parties SET note=CAST(X'FF' AS TEXT) WHERE id=1; UPDATE parties SET phone=X'41' WHERE id=2",
         "list_parties", json::object(), "خواندن طرفحسابها ناموفق بود: Invalid column type Blob at index: 2, name: phone"},
        {"parties: a balance past 64 bits", "UPDATE parties SET opening_balance=9223372036854775807 WHERE id=2; " + money + "('payment', 100, 1, 1, 2, '', '', 1)",
         "list_parties", json::object(), std::string("خواندن طرفحسابها ناموفق بود: Invalid column type Real at index: 7, name: ") + party_balance_sql},
    };
    for (const Case& c : cases) {
        Shop shop;
        run_sql(shop, "INSERT INTO accounts(name, kind, created_at) VALUES ('cash', 'cash', 1);"
                      "INSERT INTO parties(name, created_at) VALUES ('a', 1), ('b', 1);" + c.sql);
        EXPECT_EQ(answer(shop.call(c.command, c.args)), c.want) << c.name;
    }
}

}  // namespace
}  // namespace kilomark::testing
