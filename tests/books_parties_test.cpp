/*
 * Tests save_party, list_parties, delete_party and the party balance through Shop commands, with
 * some rows seeded in SQL. Saves are checked for the order of their refusals and the exact stored
 * values. Lists are checked for their byte-wise name order and their fields. The balance test
 * shows which invoices, money rows and cheques count. Deletion is followed from refusals, while
 * cheques are pending or the balance is not zero, through to a deactivated party that is no longer
 * listed but still has a statement.
 */
#include <gtest/gtest.h>

#include "books_test_support.h"

namespace kilomark::testing {
namespace {

// Minimal save_party input; kind defaults to customer.
json party(const std::string& name, const std::string& kind = "customer") { return {{"name", name}, {"kind", kind}}; }

TEST(BooksParties, SaveRefusesInCheckOrder) {
    Shop shop;
    const std::string too_big = "مانده اولیه بیش از اندازه بزرگ است";
    // A name made of a space and an em space counts as empty and is refused before the bad kind.
    // The kind must match exactly, so a capital letter or a trailing space fails. The opening
    // balance must lie within ±1000000000000000, and INT64_MIN gets the same refusal. Null values
    // and integers beyond i64 fail in argument parsing.
    const Case cases[] = {
        {"name of spaces, before the kind", {{"name", " \u2003"}, {"kind", "x"}}, "نام طرفحساب را وارد کنید"},
        {"kind with a capital letter", party("a", "Customer"), "نوع طرفحساب را انتخاب کنید"},
        {"kind with a trailing space", party("a", "supplier "), "نوع طرفحساب را انتخاب کنید"},
        {"opening one below the floor", {{"name", "a"}, {"kind", "customer"}, {"openingBalance", -1000000000000001}},
         too_big},
        {"opening one above the ceiling", {{"name", "a"}, {"kind", "customer"}, {"openingBalance", 1000000000000001}},
         too_big},
        {"the smallest 64-bit opening", {{"name", "a"}, {"kind", "customer"}, {"openingBalance", INT64_MIN}}, too_big},
        {"edit of a missing party", {{"id", 50}, {"name", "a"}, {"kind", "customer"}}, "طرفحساب پیدا نشد"},
        {"a null phone", {{"name", "a"}, {"kind", "customer"}, {"phone", nullptr}},
         input_error("save_party", "invalid type: null, expected a string")},
        {"a null opening balance", {{"name", "a"}, {"kind", "customer"}, {"openingBalance", nullptr}},
         input_error("save_party", "invalid type: null, expected i64")},
        {"an integer beyond 64 bits", {{"name", "a"}, {"kind", "customer"}, {"openingBalance", 9223372036854775808ull}},
         input_error("save_party", "invalid value: integer `9223372036854775808`, expected i64")},
        {"missing name", {{"kind", "customer"}}, input_error("save_party", "missing field `name`")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answer(shop.call("save_party", json{{"input", c.input}})), c.want) << c.name;
    }
    // None of the refusals stored a party.
    EXPECT_EQ(query_one(shop, "SELECT COUNT(*) FROM parties"), "0");
}

TEST(BooksParties, SaveStoresDigitsTrimmedTextsAndTheOpeningBounds) {
    Shop shop;
    // The phone keeps only ASCII digits: "+98 912-345 67" becomes 9891234567, while Persian or
    // Arabic-Indic digits leave it empty. Texts are trimmed, including a leading newline. The
    // balance key does not set the opening, which stays 0, and both ±1000000000000000 are stored.
    const Case cases[] = {
        {"plus, spaces and dashes", {{"name", " علی "}, {"kind", "customer"}, {"phone", "+98 912-345 67"},
                                     {"address", "\n تهران "}, {"note", " n "}, {"balance", 5}},
         "1|علی|9891234567|تهران|n|customer|0"},
        {"Persian digits alone", {{"name", "b"}, {"kind", "supplier"}, {"phone", "۰۹۱۲"}, {"openingBalance", -1000000000000000}},
         "2|b||||supplier|-1000000000000000"},
        {"Arabic-Indic digits and letters", {{"name", "c"}, {"kind", "customer"}, {"phone", "٠١abc"}, {"openingBalance", 1000000000000000}},
         "3|c||||customer|1000000000000000"},
    };
    for (const auto& c : cases) {
        // The answer is the new id, used to read the stored row back.
        const std::string id = answer(shop.call("save_party", json{{"input", c.input}}));
        EXPECT_EQ(query_one(shop, "SELECT id||'|'||name||'|'||phone||'|'||address||'|'||note||'|'||kind||'|'||opening_balance"
                                  " FROM parties WHERE id=" + id),
                  c.want)
            << c.name;
    }
    // Listed by name bytes, b (id 2) comes before c (id 3) and the Persian name (id 1), so list[1]
    // is party 3.
    auto list = reply(shop.call("list_parties"));
    list[1]["note"] = "edited";  // the whole listed record, balance included, goes back as an edit
    EXPECT_EQ(answer(shop.call("save_party", nlohmann::ordered_json{{"input", list[1]}}.dump())), "3");
    // With no rows, a party's balance equals its opening balance.
    EXPECT_EQ(list[0].dump(), R"({"id":2,"name":"b","phone":"","address":"","note":"","kind":"supplier",)"
                              R"("openingBalance":-1000000000000000,"balance":-1000000000000000})");
}

TEST(BooksParties, ListOrdersByTheBytesOfTheNameThenId) {
    Shop shop;
    // Not the Persian alphabet (گ before ل): the UTF-8 bytes put ل (D9 84) before گ (DA AF).
    for (const char* name : {"گ", "ل", "ب", "b", "ب", "B"}) shop.call("save_party", json{{"input", party(name)}});
    std::vector<std::string> got;
    for (const auto& p : reply(shop.call("list_parties"))) got.push_back(p["name"].get<std::string>() + std::to_string(p["id"].get<int>()));
    // Byte order puts B (0x42) before b (0x62), and b before ب (D8 A8). The two ب parties, ids 3
    // and 5, fall back to id order.
    EXPECT_EQ(got, (std::vector<std::string>{"B6", "b4", "ب3", "ب5", "ل2", "گ1"}));
}

TEST(BooksParties, BalanceAcrossInvoicesMoneyRowsAndCheques) {
    Shop shop;
    shop.call("save_party", json{{"input", {{"name", "p"}, {"kind", "customer"}, {"openingBalance", 1000}}}});
    run_sql(shop,
            "INSERT INTO invoices(kind, number, party_id, at, items_amount, total_amount, created_at, status) VALUES"
            " ('sale', 1, 1, 0, 500, 500, 0, 'active'), ('sale', 2, 1, 0, 900, 900, 0, 'cancelled'),"
            " ('purchase', 1, 1, 0, 40, 40, 0, 'active');"
            "INSERT INTO transactions(kind, at, amount, account_id, party_id, created_at, paid) VALUES"
            " ('receipt', 0, 300, 1, 1, 0, 1), ('payment', 0, 20, 1, 1, 0, 1);"
            "INSERT INTO cheques(kind, party_id, amount, due_at, created_at, status) VALUES"
            " ('received', 1, 100, 0, 0, 'pending'), ('issued', 1, 7, 0, 0, 'pending'),"
            " ('received', 1, 5000, 0, 0, 'bounced');");
    // The sum is 1000 + 500 - 40 - 300 + 20 - 100 + 7 = 1087. The cancelled sale of 900 and the
    // bounced cheque of 5000 are left out.
    EXPECT_EQ(reply(shop.call("list_parties"))[0]["balance"], 1000 + 500 - 40 - 300 + 20 - 100 + 7);
}

TEST(BooksParties, DeleteNeedsNoPendingChequeAndAZeroBalance) {
    Shop shop;
    const std::int64_t now = now_unix_seconds();
    shop.call("save_party", json{{"input", party("zero")}});
    shop.call("save_party", json{{"input", {{"name", "owes"}, {"kind", "customer"}, {"openingBalance", 1000}}}});
    // Cheque 1 gets a fixed id and the issued cheque the next one. Neither sets a status, and both
    // then block the delete as pending.
    run_sql(shop, "INSERT INTO cheques(id, kind, party_id, amount, due_at, created_at) VALUES (1, 'received', 1, 100, 0, 0);"
                  "INSERT INTO cheques(kind, party_id, amount, due_at, created_at) VALUES ('issued', 1, 100, 0, 0)");
    EXPECT_EQ(answer(shop.call("delete_party", json{{"id", 1}})), "این طرفحساب چک در جریان دارد")
        << "pending cheques block even a zero balance";
    EXPECT_EQ(answer(shop.call("bounce_cheque", json{{"id", 1}})), "null");
    EXPECT_EQ(answer(shop.call("delete_party", json{{"id", 1}})), "این طرفحساب چک در جریان دارد");
    EXPECT_EQ(answer(shop.call("bounce_cheque", json{{"id", 2}})), "null");
    EXPECT_EQ(answer(shop.call("delete_party", json{{"id", 1}})), "null") << "bounced cheques do not count";

    // Party 2 holds its opening 1000 until the receipt of 1000 dated now brings its balance to
    // zero.
    EXPECT_EQ(answer(shop.call("delete_party", json{{"id", 2}})), "مانده این طرفحساب صفر نیست؛ ابتدا حساب را تسویه کنید");
    shop.call("save_transaction", json{{"input", {{"kind", "receipt"}, {"at", now}, {"amount", 1000}, {"accountId", 1}, {"partyId", 2}}}});
    EXPECT_EQ(answer(shop.call("delete_party", json{{"id", 2}})), "null");

    EXPECT_EQ(answer(shop.call("delete_party", json{{"id", 2}})), "null") << "a deleted party is deactivated again";
    EXPECT_EQ(answer(shop.call("delete_party", json{{"id", 77}})), "طرفحساب پیدا نشد") << "no database text for an unknown id";
    EXPECT_EQ(reply(shop.call("list_parties")).size(), 0u);
    // After deletion the party is no longer listed and cannot be edited, yet its statement still
    // answers two entries.
    EXPECT_EQ(answer(shop.call("save_party", json{{"input", {{"id", 2}, {"name", "owes"}, {"kind", "customer"}}}})),
              "طرفحساب پیدا نشد");
    EXPECT_EQ(reply(shop.call("get_party_statement", json{{"partyId", 2}})).size(), 2u)
        << "a deleted party's statement is still answered";
}

}  // namespace
}  // namespace kilomark::testing
