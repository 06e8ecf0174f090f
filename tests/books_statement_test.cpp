/*
 * Checks the party statement command. Parties are created through save_party, while invoices and
 * bad rows are written straight into the tables with run_sql. Each get_party_statement reply is
 * compared either as raw JSON text or as lines built by statement_lines. The cases cover an empty
 * statement, an unknown id, an unreadable party row and opening-only statements. They also cover
 * date order and the running balance across invoices, transactions and cheques, and a balance held
 * at the 64-bit limit.
 */
#include <gtest/gtest.h>

#include "books_test_support.h"

namespace kilomark::testing {
namespace {

// Creates a customer with the given opening balance and returns its id parsed from the reply text;
// a refusal would make std::stoll throw on the error text.
std::int64_t save_party(Shop& shop, std::int64_t opening) {
    return std::stoll(answer(shop.call("save_party", json{{"input", {{"name", "p"}, {"kind", "customer"}, {"openingBalance", opening}}}})));
}

// One line per row: kind refId number title amount balance.
std::vector<std::string> statement_lines(Shop& shop, std::int64_t party_id) {
    // reply throws if the command failed, so a refused statement fails the test here rather than
    // giving no lines.
    std::vector<std::string> lines;
    for (const auto& row : reply(shop.call("get_party_statement", json{{"partyId", party_id}}))) {
        // refId, amount and balance go through dump(), so null prints as "null" and numbers
        // unquoted; an empty number and title leave runs of spaces, as in "opening null   100
        // 100".
        lines.push_back(row["kind"].get<std::string>() + " " + row["refId"].dump() + " " + row["number"].get<std::string>() +
                        " " + row["title"].get<std::string>() + " " + row["amount"].dump() + " " + row["balance"].dump());
    }
    return lines;
}

TEST(BooksStatement, EmptyUnknownAndOpeningOnly) {
    Shop shop;
    const auto zero = save_party(shop, 0);
    const auto plus = save_party(shop, 500);
    const auto minus = save_party(shop, -500);
    // Fixing created_at makes the opening row's "at" a known 1234 instead of the save time.
    run_sql(shop, "UPDATE parties SET created_at=1234 WHERE id=" + std::to_string(plus));
    // A zero opening balance gives no opening row, so a party with nothing else has an empty
    // array.
    EXPECT_EQ(answer(shop.call("get_party_statement", json{{"partyId", zero}})), "[]");
    // No party 99 was created, so this is the refusal for an unknown id.
    EXPECT_EQ(answer(shop.call("get_party_statement", json{{"partyId", 99}})), "طرفحساب پیدا نشد");
    EXPECT_EQ(answer(shop.call("get_party_statement", json{{"partyId", plus}})),
              R"([{"at":1234,"kind":"opening","refId":null,"number":"","title":"","amount":500,"balance":500}])");
    // A negative opening shows as both the amount and the starting balance, -500.
    EXPECT_EQ(statement_lines(shop, minus), (std::vector<std::string>{"opening null   -500 -500"}));
    // Storing text in created_at makes the party row unreadable; the statement then answers with
    // the same refusal as an unknown id, although this party has no opening row to build.
    run_sql(shop, "UPDATE parties SET created_at='x' WHERE id=" + std::to_string(zero));
    EXPECT_EQ(answer(shop.call("get_party_statement", json{{"partyId", zero}})), "طرفحساب پیدا نشد")
        << "a party row that cannot be read is refused, even without an opening balance";
}

TEST(BooksStatement, RowsInDateOrderWithARunningBalanceEndingAtThePartysBalance) {
    Shop shop;
    const std::int64_t now = now_unix_seconds();
    // t0 is ten days back, so every date used is in the past; invoice 1 is a further twenty days
    // earlier.
    const std::int64_t day = 86400, t0 = now - 10 * day;
    const auto p = save_party(shop, 100);
    const auto ps = std::to_string(p);
    // Invoice 1 is dated before the party was entered: the opening row still comes first.
    run_sql(shop,
            "INSERT INTO invoices(id, kind, number, party_id, at, items_amount, total_amount, note, created_at, status) VALUES"
            " (1, 'sale', 7, " + ps + ", " + std::to_string(t0 - 20 * day) + ", 50, 50, 'old', 0, 'active'),"
            " (3, 'sale', 8, " + ps + ", " + std::to_string(t0) + ", 1000, 1000, 'n', 0, 'active'),"
            " (2, 'purchase', 4, " + ps + ", " + std::to_string(t0) + ", 30, 30, '', 0, 'active'),"
            " (4, 'sale', 9, " + ps + ", " + std::to_string(t0) + ", 900, 900, '', 0, 'cancelled');");
    // A receipt on the same date as the invoices follows them; an unpaid row never shows.
    EXPECT_EQ(answer(shop.call("save_transaction", json{{"input", {{"kind", "receipt"}, {"at", t0}, {"amount", 400}, {"accountId", 1},
                                                                    {"partyId", p}, {"title", " نقد "}}}})),
              "1");
    // The payment is dated a day after the invoices and receipt, so it sorts after them.
    EXPECT_EQ(answer(shop.call("save_transaction", json{{"input", {{"kind", "payment"}, {"at", t0 + day}, {"amount", 25}, {"accountId", 1},
                                                                    {"partyId", p}}}})),
              "2");
    // Three cheques recorded now, due whenever: pending, then cleared and bounced.
    for (const char* number : {"11", "12", "13"}) {
        // The three cheques get ids 1, 2 and 3 in loop order; only cheque 1 stays pending.
        shop.call("save_cheque", json{{"input", {{"kind", "received"}, {"partyId", p}, {"amount", 300}, {"dueAt", 0},
                                                 {"number", number}, {"note", "c"}}}});
    }
    // Clearing cheque 2 adds receipt transaction 3, dated by the clearing and titled with the
    // cheque number; bouncing cheque 3 leaves nothing on the statement.
    EXPECT_EQ(answer(shop.call("clear_cheque", json{{"id", 2}, {"accountId", 1}, {"at", t0 + 2 * day}})), "null");
    EXPECT_EQ(answer(shop.call("bounce_cheque", json{{"id", 3}})), "null");

    // Sales and payments add, purchases, receipts and cheques subtract: 100+50=150, -30=120,
    // +1000=1120, -400=720, +25=745, -300=445, -300=145. Cancelled invoice 4 is absent. At t0,
    // purchase 2 precedes sale 3 although inserted after it, and the receipt title shows trimmed.
    EXPECT_EQ(statement_lines(shop, p), (std::vector<std::string>{
                                            "opening null   100 100",
                                            "sale 1 7 old 50 150",
                                            "purchase 2 4  -30 120",
                                            "sale 3 8 n 1000 1120",
                                            "receipt 1  نقد -400 720",
                                            "payment 2   25 745",
                                            "receipt 3  چک شماره 12 -300 445",
                                            "cheque_received 1 11 c -300 145",
                                        }));
    // The last running balance agrees with the balance list_parties reports for the same party.
    EXPECT_EQ(reply(shop.call("list_parties"))[0]["balance"], 145);
    const auto rows = reply(shop.call("get_party_statement", json{{"partyId", p}}));
    EXPECT_EQ(rows[6]["at"], t0 + 2 * day) << "the clearing row is dated by the clearing";
    EXPECT_GE(rows[7]["at"].get<std::int64_t>(), now) << "a pending cheque is dated when it was recorded";
}

// Sale amounts add and purchase amounts subtract; with a zero opening there is no opening row, so
// there are three rows.
TEST(BooksStatement, TheRunningBalanceIsHeldAtThe64BitLimitInsteadOfOverflowing) {
    Shop shop;
    const auto p = std::to_string(save_party(shop, 0));
    // A line amount that does not fit is held at the largest 64-bit value, so totals can be that large.
    run_sql(shop,
            "INSERT INTO invoices(kind, number, party_id, at, items_amount, total_amount, created_at) VALUES"
            " ('sale', 1, " + p + ", 1, 0, 9223372036854775807, 0), ('sale', 2, " + p + ", 2, 0, 5, 0),"
            " ('purchase', 1, " + p + ", 3, 0, 10, 0);");
    // Only the balance column is gathered, as dumped JSON numbers.
    std::vector<std::string> balances;
    for (const auto& row : reply(shop.call("get_party_statement", json{{"partyId", std::stoll(p)}}))) balances.push_back(row["balance"].dump());
    // The first sale reaches the largest int64, adding 5 stays there, and the purchase of 10 then
    // takes it down to 9223372036854775797.
    EXPECT_EQ(balances, (std::vector<std::string>{"9223372036854775807", "9223372036854775807", "9223372036854775797"}));
}

}  // namespace
}  // namespace kilomark::testing
