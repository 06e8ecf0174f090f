/*
 * Tests how list and read commands report a row they cannot read: a text column with bytes that
 * are not UTF-8, a column that holds a blob, or a party balance outside the 64-bit range. Each
 * case builds a fresh shop with an extra cash account and parties 1 and 2, then runs its own SQL.
 * It expects the command's read-failure sentence, followed by the reason with the column index and
 * name. The first test places two faulty rows so that the one listed first decides the answer. The
 * second test damages one kind of listed text at a time.
 */
#include <gtest/gtest.h>

#include "books_test_support.h"
#include "ledger/ledger_sums.h"

namespace kilomark::testing {
namespace {

// Lists written row by row answer a failure by its place in the list: the first
// row that cannot be read, in the list's order, is the one reported, whether a column has the wrong
// type or holds text that is not UTF-8, and a party balance past 64 bits is answered by the balance
// expression itself.
TEST(BooksListFailures, AnswerAsWhenEveryRowWasReadFirst) {
    // Unlike the input-only cases elsewhere, each case here names its own command and arguments.
    struct Case {
        const char* name;
        std::string sql;  // run on a shop with one account and parties 1 ('a') and 2 ('b')
        std::string command;
        json args;
        std::string want;
    };
    // money leaves the VALUES list open so each case can append its rows. cheque also opens the
    // first row, so the case text supplies the due date onward.
    const std::string money = "INSERT INTO transactions(kind, at, amount, account_id, party_id, title, note, created_at) VALUES ";
    const std::string cheque = "INSERT INTO cheques(kind, party_id, amount, due_at, number, bank, note, created_at) VALUES ('received', 1, 5, ";
    // CAST(X'FF' AS TEXT) stores a lone 0xFF byte as text, so the bad byte is at offset 0. index
    // and column give the position in the command's own result row. X'41' without a cast stays a
    // blob and is reported as Invalid column type Blob instead.
    const auto bad_text = [](const std::string& failure, int index, const std::string& column) {
        return failure + ": Invalid UTF-8 at index: " + std::to_string(index) + ", name: " + column +
               " (byte 0xFF at offset 0)";
    };
    // In the third transactions case, the blob note is in the row at 200, which is listed first,
    // so it is reported instead of the bad title in the row at 100. The statement cases list the
    // row at 100 first, and report its title column under the name note at index 4.
    const std::vector<Case> cases = {
        {"transactions: bad text alone", money + "('receipt', 200, 1, 1, 1, CAST(X'FF' AS TEXT), '', 1)",
         "list_transactions", json{{"from", 0}, {"to", 1000}}, bad_text("خواندن تراکنشها ناموفق بود", 8, "title")},
        // The money list is newest first: the row at 200 is read before the row at 100.
        {"transactions: bad text in the row listed first", money + "('receipt', 200, 1, 1, 1, CAST(X'FF' AS TEXT), '', 1), ('receipt', 100, 1, 1, 1, '', X'41', 1)",
         "list_transactions", json{{"from", 0}, {"to", 1000}}, bad_text("خواندن تراکنشها ناموفق بود", 8, "title")},
        {"transactions: a blob in the row listed first", money + "('receipt', 100, 1, 1, 1, CAST(X'FF' AS TEXT), '', 1), ('receipt', 200, 1, 1, 1, '', X'41', 1)",
         "list_transactions", json{{"from", 0}, {"to", 1000}},
         "خواندن تراکنشها ناموفق بود: Invalid column type Blob at index: 9, name: note"},
        {"statement: an earlier row's bad text first", money + "('receipt', 100, 1, 1, 1, CAST(X'FF' AS TEXT), '', 1), ('receipt', 200, 1, 1, 1, X'41', '', 1)",
         "get_party_statement", json{{"partyId", 1}}, bad_text("خواندن صورتحساب ناموفق بود", 4, "note")},
        {"statement: an earlier row's blob first", money + "('receipt', 100, 1, 1, 1, X'41', '', 1), ('receipt', 200, 1, 1, 1, CAST(X'FF' AS TEXT), '', 1)",
         "get_party_statement", json{{"partyId", 1}},
         "خواندن صورتحساب ناموفق بود: Invalid column type Blob at index: 4, name: note"},
        {"parties: bad text alone", "UPDATE parties SET note=CAST(X'FF' AS TEXT) WHERE id=1", "list_parties", json::object(),
         bad_text("خواندن طرفحسابها ناموفق بود", 4, "note")},
        {"parties: an earlier row's bad text first", "UPDATE parties SET note=CAST(X'FF' AS TEXT) WHERE id=1; UPDATE parties SET phone=X'41' WHERE id=2",
         "list_parties", json::object(), bad_text("خواندن طرفحسابها ناموفق بود", 4, "note")},
        {"parties: an earlier row's blob first", "UPDATE parties SET phone=X'41' WHERE id=1; UPDATE parties SET note=CAST(X'FF' AS TEXT) WHERE id=2",
         "list_parties", json::object(), "خواندن طرفحسابها ناموفق بود: Invalid column type Blob at index: 2, name: phone"},
        // Pending cheques are listed by due date: the one due at 100 comes first.
        {"cheques: bad text in the row listed first", cheque + "200, '', X'41', '', 1), ('received', 1, 5, 100, '', '', CAST(X'FF' AS TEXT), 1)",
         "list_cheques", json::object(), bad_text("خواندن چکها ناموفق بود", 8, "note")},
        {"cheques: a blob in the row listed first", cheque + "200, CAST(X'FF' AS TEXT), '', '', 1), ('received', 1, 5, 100, '', X'41', '', 1)",
         "list_cheques", json::object(), "خواندن چکها ناموفق بود: Invalid column type Blob at index: 7, name: bank"},
        // Cash before bank: the account added here (3, cash) is listed before the starter bank account (2).
        {"accounts: an earlier row's bad text first", "UPDATE accounts SET note=X'41' WHERE id=2; UPDATE accounts SET note=CAST(X'FF' AS TEXT) WHERE id=3",
         "list_accounts", json::object(), bad_text("خواندن حسابها ناموفق بود", 4, "note")},
        // Expenses before incomes: category 3 (an expense) is listed before 8 (an income).
        {"categories: an earlier row's bad text first", "UPDATE categories SET name=X'41' WHERE id=8; UPDATE categories SET name=CAST(X'FF' AS TEXT) WHERE id=3",
         "list_categories", json::object(), bad_text("خواندن دستهها ناموفق بود", 1, "name")},
        {"parties: a balance past 64 bits", "UPDATE parties SET opening_balance=9223372036854775807 WHERE id=2; " + money + "('payment', 100, 1, 1, 2, '', '', 1)",
         "list_parties", json::object(), std::string("خواندن طرفحسابها ناموفق بود: Invalid column type Real at index: 7, name: ") + party_balance_sql},
        {"parties: an earlier row's balance past 64 bits before a later row's bad text",
         "UPDATE parties SET opening_balance=9223372036854775807 WHERE id=1; UPDATE parties SET note=CAST(X'FF' AS TEXT) WHERE id=2; " +
             money + "('payment', 100, 1, 1, 1, '', '', 1)",
         "list_parties", json::object(), std::string("خواندن طرفحسابها ناموفق بود: Invalid column type Real at index: 7, name: ") + party_balance_sql},
    };
    // A fresh shop per case keeps one case's damage from reaching the next. In the balance cases,
    // an opening of INT64_MAX plus a payment of 1 takes the balance past 64 bits. The value comes
    // back as a Real, and the message names the column by party_balance_sql's text.
    for (const Case& c : cases) {
        Shop shop;
        run_sql(shop, "INSERT INTO accounts(name, kind, created_at) VALUES ('cash', 'cash', 1);"
                      "INSERT INTO parties(name, created_at) VALUES ('a', 1), ('b', 1);" + c.sql);
        EXPECT_EQ(answer(shop.call(c.command, c.args)), c.want) << c.name;
    }
}

// Stored text that is not UTF-8 (a damaged or hand-edited file) is a row that cannot be read: every reply
// built from stored text answers its command's read-failure sentence and the reason, never the JSON
// writer's own text. Each row damages one kind of listed text; "a\xFFb" fails at offset 1.
TEST(BooksListFailures, TextThatIsNotUtf8IsAFailedRead) {
    struct Case {
        const char* name;
        std::string sql;
        std::string command;
        json args;
        std::string want;
    };
    // The stored bytes are 'a', 0xFF, 'b', so every failure reports the bad byte at offset 1.
    const std::string bad = "CAST(X'61FF62' AS TEXT)";
    const auto failed = [](const std::string& failure, int index, const std::string& column) {
        return failure + ": Invalid UTF-8 at index: " + std::to_string(index) + ", name: " + column +
               " (byte 0xFF at offset 1)";
    };
    const json period = {{"from", 0}, {"to", 1000}};
    // There is one read-failure sentence per kind of reply; the three settings values read by
    // get_tarvo_data use two different sentences.
    const std::string accounts = "خواندن حسابها ناموفق بود", categories = "خواندن دستهها ناموفق بود",
                      parties = "خواندن طرفحسابها ناموفق بود", cheques = "خواندن چکها ناموفق بود",
                      money = "خواندن تراکنشها ناموفق بود", statement = "خواندن صورتحساب ناموفق بود",
                      details = "خواندن مشخصات فاکتور ناموفق بود";
    // cheque fixes kind, party 1, amount 5 and due 100, and leaves number, bank, note and
    // created_at to each case. row leaves the whole VALUES list to the case.
    const std::string cheque = "INSERT INTO cheques(kind, party_id, amount, due_at, number, bank, note, created_at) VALUES ('received', 1, 5, 100, ";
    const std::string row = "INSERT INTO transactions(kind, at, amount, account_id, party_id, category_id, title, note, paid, created_at) VALUES ";
    // Indexes past a table's own columns come from joined names: a cheque's party name at 11, and
    // a money row's account name at 16 and category name at 18. Each of these is reported under
    // the column name name. The statement reports the damaged title as note at index 4, and each
    // settings value is reported at index 0.
    const std::vector<Case> cases = {
        {"the issue's reproducer", "INSERT INTO accounts(name, kind, created_at) VALUES (" + bad + ", 'cash', 0)",
         "list_accounts", json::object(), failed(accounts, 1, "name")},
        {"an account's note", "UPDATE accounts SET note=" + bad, "list_accounts", json::object(), failed(accounts, 4, "note")},
        {"a category's name", "UPDATE categories SET name=" + bad + " WHERE id=8", "list_categories", json::object(),
         failed(categories, 1, "name")},
        {"a party's name", "UPDATE parties SET name=" + bad + " WHERE id=2", "list_parties", json::object(), failed(parties, 1, "name")},
        {"a party's phone", "UPDATE parties SET phone=" + bad, "list_parties", json::object(), failed(parties, 2, "phone")},
        {"a party's address", "UPDATE parties SET address=" + bad, "list_parties", json::object(), failed(parties, 3, "address")},
        {"a cheque's number", cheque + bad + ", '', '', 1)", "list_cheques", json::object(), failed(cheques, 6, "number")},
        {"a cheque's bank", cheque + "'', " + bad + ", '', 1)", "list_cheques", json::object(), failed(cheques, 7, "bank")},
        {"a cheque's note", cheque + "'', '', " + bad + ", 1)", "list_cheques", json::object(), failed(cheques, 8, "note")},
        {"a cheque's party name", cheque + "'', '', '', 1); UPDATE parties SET name=" + bad + " WHERE id=1", "list_cheques",
         json::object(), failed(cheques, 11, "name")},
        {"a due cheque", cheque + "'', '', " + bad + ", 1)", "list_due_cheques", json{{"until", 1000}}, failed(cheques, 8, "note")},
        {"a money row's note", row + "('receipt', 200, 1, 1, 1, NULL, '', " + bad + ", 1, 1)", "list_transactions", period,
         failed(money, 9, "note")},
        {"a money row's account name", row + "('receipt', 200, 1, 1, 1, NULL, '', '', 1, 1); UPDATE accounts SET name=" + bad,
         "list_transactions", period, failed(money, 16, "name")},
        {"a money row's category name", row + "('expense', 200, 1, 1, NULL, 1, '', '', 1, 1); UPDATE categories SET name=" + bad + " WHERE id=1",
         "list_transactions", period, failed(money, 18, "name")},
        {"a due expense's title", row + "('expense', 200, 1, 1, NULL, 1, " + bad + ", '', 0, 1)", "list_due_expenses",
         json{{"until", 1000}}, failed(money, 8, "title")},
        {"a statement row's title", row + "('receipt', 200, 1, 1, 1, NULL, " + bad + ", '', 1, 1)", "get_party_statement",
         json{{"partyId", 1}}, failed(statement, 4, "note")},
        {"the business name", "INSERT OR REPLACE INTO tarvo_settings(key, value) VALUES ('tarvo_name', " + bad + ")", "get_tarvo_data",
         json::object(), failed("خواندن نام مجموعه ناموفق بود", 0, "value")},
        {"the invoice phone", "INSERT OR REPLACE INTO tarvo_settings(key, value) VALUES ('shop_phone', " + bad + ")", "get_tarvo_data",
         json::object(), failed(details, 0, "value")},
        {"the invoice note", "INSERT OR REPLACE INTO tarvo_settings(key, value) VALUES ('invoice_note', " + bad + ")", "get_tarvo_data",
         json::object(), failed(details, 0, "value")},
    };
    // Each case starts again from a fresh shop with the same seed, so only one damaged text is
    // present.
    for (const Case& c : cases) {
        Shop shop;
        run_sql(shop, "INSERT INTO accounts(name, kind, created_at) VALUES ('cash', 'cash', 1);"
                      "INSERT INTO parties(name, created_at) VALUES ('a', 1), ('b', 1);" + c.sql);
        EXPECT_EQ(answer(shop.call(c.command, c.args)), c.want) << c.name;
    }
}

}  // namespace
}  // namespace kilomark::testing
