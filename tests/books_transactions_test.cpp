/*
 * Exercises save_transaction, delete_transaction and list_transactions, plus the write_transaction
 * function called with an explicit "now". Table cases go through shop.call, and
 * save_transaction_outcome turns a success into the stored row's text via stored_row, so one
 * expected string covers both a refusal and what was written. seed_retired_refs supplies
 * deactivated account 3, party 2 and category 10. Rows linked to invoices, cheques, series or
 * deactivated references are inserted with run_sql and then edited, deleted or listed through the
 * commands.
 */
#include <gtest/gtest.h>

#include "books_test_support.h"
#include "commands/books/transactions.h"

namespace kilomark::testing {
namespace {

// Refusal text for changing a transaction that has an invoice_id.
constexpr const char* kInvoiceRow = "این ردیف پرداخت یک فاکتور است؛ برای حذف آن، فاکتور را باطل کنید";
// Refusal text for changing a transaction that has a cheque_id.
constexpr const char* kChequeRow = "این ردیف از وصول یک چک آمده است؛ آن را از صفحه چکها برگردانید";

// The stored row: kind|amount|account|to account|category|party|paid|title|note ("-" for NULL).
std::string stored_row(Shop& shop, const std::string& id) {
    // Fields are joined with '|' and NULL ids print as "-"; title and note are not wrapped, so
    // empty texts leave nothing between bars, as in "income|5|1|-|10|-|1||".
    return query_one(shop,
                     "SELECT kind||'|'||amount||'|'||IFNULL(account_id,'-')||'|'||IFNULL(to_account_id,'-')||'|'||"
                     "IFNULL(category_id,'-')||'|'||IFNULL(party_id,'-')||'|'||paid||'|'||title||'|'||note"
                     " FROM transactions WHERE id=" + id);
}

// A refusal as its sentence; a saved row as what was stored.
std::string save_transaction_outcome(Shop& shop, const json& input) {
    // On success the reply text is the new row's id, which stored_row puts straight into its WHERE
    // clause.
    const Outcome outcome = shop.call("save_transaction", json{{"input", input}});
    return outcome.ok ? stored_row(shop, outcome.json) : outcome.error;
}

TEST(BooksTransactions, SaveRulesPerKindInCheckOrder) {
    Shop shop;
    seed_retired_refs(shop);
    // far is a full day ahead, past the twelve-hour allowance that now + 43200 still meets.
    const std::int64_t now = now_unix_seconds();
    const std::int64_t far = now + 86400;
    const std::string future = "تاریخ نمیتواند در آینده باشد";
    // Each case gives the inputs that make one check fail while an earlier one passes, so the
    // expected text fixes the check order. Amount comes before kind, date before account for
    // income, category before date for expense, account before party for receipts, and the date
    // first for transfers. Accepted rows show which references each kind keeps or drops. The last
    // cases show field-level reader errors, including keys the command ignores.
    const Case cases[] = {
        {"amount before kind", {{"kind", "gift"}, {"at", now}, {"amount", 0}}, "مبلغ را وارد کنید"},
        {"negative amount", {{"kind", "income"}, {"at", now}, {"amount", -5}, {"accountId", 1}}, "مبلغ را وارد کنید"},
        {"amount above the ceiling", {{"kind", "income"}, {"at", now}, {"amount", 1000000000000001}, {"accountId", 1}},
         "مبلغ بیش از اندازه بزرگ است"},
        {"kind with a capital letter", {{"kind", "Income"}, {"at", now}, {"amount", 5}}, "نوع تراکنش نامعتبر است"},
        {"kind with a trailing space", {{"kind", "income "}, {"at", now}, {"amount", 5}}, "نوع تراکنش نامعتبر است"},
        {"income: date before account", {{"kind", "income"}, {"at", far}, {"amount", 5}}, future},
        {"income: no account", {{"kind", "income"}, {"at", now}, {"amount", 5}}, "حساب را انتخاب کنید"},
        {"income: deactivated account", {{"kind", "income"}, {"at", now}, {"amount", 5}, {"accountId", 3}}, "حساب پیدا نشد"},
        {"income: expense category", {{"kind", "income"}, {"at", now}, {"amount", 5}, {"accountId", 1}, {"categoryId", 1}},
         "دسته پیدا نشد"},
        {"income: missing category", {{"kind", "income"}, {"at", now}, {"amount", 5}, {"accountId", 1}, {"categoryId", 99}},
         "دسته پیدا نشد"},
        {"income: a deactivated category of the kind, a party dropped",
         {{"kind", "income"}, {"at", now}, {"amount", 5}, {"accountId", 1}, {"categoryId", 10}, {"partyId", 1}},
         "income|5|1|-|10|-|1||"},
        {"income: twelve hours ahead passes", {{"kind", "income"}, {"at", now + 43200}, {"amount", 6}, {"accountId", 1}},
         "income|6|1|-|-|-|1||"},
        {"expense: category before date", {{"kind", "expense"}, {"at", far}, {"amount", 5}, {"categoryId", 8}}, "دسته پیدا نشد"},
        {"expense unpaid: any date, account dropped",
         {{"kind", "expense"}, {"at", now + 365 * 86400}, {"amount", 7}, {"accountId", 1}, {"categoryId", 1}, {"paid", false}},
         "expense|7|-|-|1|-|0||"},
        {"expense unpaid: even a deactivated account is dropped unchecked",
         {{"kind", "expense"}, {"at", now}, {"amount", 7}, {"accountId", 3}, {"paid", false}}, "expense|7|-|-|-|-|0||"},
        {"expense paid: future date", {{"kind", "expense"}, {"at", far}, {"amount", 5}, {"accountId", 1}, {"paid", true}}, future},
        {"expense: paid absent means paid", {{"kind", "expense"}, {"at", now}, {"amount", 5}}, "حساب را انتخاب کنید"},
        {"expense paid: party and to-account dropped",
         {{"kind", "expense"}, {"at", now}, {"amount", 8}, {"accountId", 2}, {"toAccountId", 1}, {"partyId", 1}},
         "expense|8|2|-|-|-|1||"},
        {"receipt: account before party", {{"kind", "receipt"}, {"at", now}, {"amount", 5}}, "حساب را انتخاب کنید"},
        {"receipt: no party", {{"kind", "receipt"}, {"at", now}, {"amount", 5}, {"accountId", 1}}, "طرفحساب را انتخاب کنید"},
        {"payment: deactivated party", {{"kind", "payment"}, {"at", now}, {"amount", 5}, {"accountId", 1}, {"partyId", 2}},
         "طرفحساب پیدا نشد"},
        {"receipt: category dropped, texts trimmed",
         {{"kind", "receipt"}, {"at", now}, {"amount", 9}, {"accountId", 1}, {"partyId", 1}, {"categoryId", 8},
          {"title", "\u00a0عنوان "}, {"note", " یادداشت\t"}},
         "receipt|9|1|-|-|1|1|عنوان|یادداشت"},
        {"transfer: future date first", {{"kind", "transfer"}, {"at", far}, {"amount", 5}}, future},
        {"transfer: no source", {{"kind", "transfer"}, {"at", now}, {"amount", 5}, {"toAccountId", 2}}, "حساب مبدأ را انتخاب کنید"},
        {"transfer: no destination", {{"kind", "transfer"}, {"at", now}, {"amount", 5}, {"accountId", 1}},
         "حساب مقصد را انتخاب کنید"},
        {"transfer: both accounts checked before they are compared",
         {{"kind", "transfer"}, {"at", now}, {"amount", 5}, {"accountId", 3}, {"toAccountId", 3}}, "حساب پیدا نشد"},
        {"transfer: one account", {{"kind", "transfer"}, {"at", now}, {"amount", 5}, {"accountId", 1}, {"toAccountId", 1}},
         "حساب مبدأ و مقصد یکی است"},
        {"transfer: party and category dropped",
         {{"kind", "transfer"}, {"at", now}, {"amount", 50}, {"accountId", 1}, {"toAccountId", 2}, {"partyId", 1}, {"categoryId", 1}},
         "transfer|50|1|2|-|-|1||"},
        {"missing amount", {{"kind", "income"}, {"at", now}}, input_error("save_transaction", "missing field `amount`")},
        {"null paid", {{"kind", "expense"}, {"at", now}, {"amount", 5}, {"paid", nullptr}},
         input_error("save_transaction", "invalid type: null, expected a boolean")},
        {"an ignored key is still type-checked", {{"kind", "income"}, {"at", now}, {"amount", 5}, {"invoiceKind", 5}},
         input_error("save_transaction", "invalid type: integer `5`, expected a string")},
        {"an exponent is no integer", {{"kind", "income"}, {"at", 1e9}, {"amount", 5}},
         input_error("save_transaction", "invalid type: floating point `1000000000.0`, expected i64")},
        {"an array of the wrong length", json::array({nullptr, "income", now, 5}),
         input_error("save_transaction", "invalid length 4, expected struct Transaction with 20 elements")},
    };
    // One shop serves every case; rows saved by earlier cases do not affect later ones, since each
    // expectation depends only on its own input.
    for (const auto& c : cases) EXPECT_EQ(save_transaction_outcome(shop, c.input), c.want) << c.name;
}

TEST(BooksTransactions, TheDateBoundIsTwelveHoursWithEqualityPassing) {
    Shop shop;
    auto conn = shop.connect();
    books::Transaction row;
    row.kind = "income";
    row.amount = 5;
    row.account_id = 1;
    // 1'700'043'200 is exactly 43200 seconds after the now passed below, so equality with the
    // twelve-hour bound is accepted.
    row.at = 1'700'043'200;
    // write_transaction takes now as an argument, so the bound is tested without the clock; it
    // returns the new id.
    EXPECT_GT(books::write_transaction(conn, row, 1'700'000'000), 0);
    // One second past the bound is refused with a CommandError.
    row.at = 1'700'043'201;
    EXPECT_THROW(books::write_transaction(conn, row, 1'700'000'000), CommandError);
    // created_at comes from the passed now, not from row.at.
    EXPECT_EQ(scalar(conn, "SELECT created_at FROM transactions"), "1700000000") << "now stamps created_at";
}

TEST(BooksTransactions, EditsKeepKindOriginAndAreGuarded) {
    Shop shop;
    seed_retired_refs(shop);
    const std::int64_t now = now_unix_seconds();
    // Row 1 carries series_id 1 and created_at 77 so an edit can be shown to keep them. The
    // invoice, cheque and party links are set with UPDATE after the insert. Row 5 moves money into
    // deactivated account 3.
    run_sql(shop,
            "INSERT INTO invoices(id, kind, number, at, items_amount, total_amount, created_at) VALUES (1, 'sale', 41, 0, 9, 9, 0);"
            "INSERT INTO cheques(id, kind, amount, due_at, created_at, status) VALUES (1, 'received', 9, 0, 0, 'cleared');"
            "INSERT INTO transactions(id, kind, at, amount, account_id, series_id, created_at) VALUES"
            " (1, 'expense', 0, 10, 1, 1, 77),"   // an ordinary expense of a series
            " (2, 'receipt', 0, 9, 1, NULL, 0),"  // an invoice payment
            " (3, 'income', 0, 9, 1, NULL, 0),"   // a cheque's clearing
            " (4, 'expense', 0, 9, 3, NULL, 0),"  // paid from the deactivated account
            " (6, 'receipt', 0, 9, 1, NULL, 0);"  // from the deactivated party
            "INSERT INTO transactions(id, kind, at, amount, account_id, to_account_id, created_at) VALUES"
            " (5, 'transfer', 0, 9, 1, 3, 0);"
            "UPDATE transactions SET invoice_id=1 WHERE id=2; UPDATE transactions SET cheque_id=1 WHERE id=3;"
            "UPDATE transactions SET party_id=2 WHERE id=6;");
    // A valid expense from active account 2 with a title, reused for several edits.
    const json expense = {{"kind", "expense"}, {"at", now}, {"amount", 20}, {"accountId", 2}, {"title", "x"}};
    // Takes input by value, so each case gets its own copy with the id added.
    auto with_id = [](json input, std::int64_t id) {
        input["id"] = id;
        return input;
    };
    // The order shows what an edit checks. An unknown id comes first. Rows linked to an invoice or
    // cheque, or touching a deactivated account or party, are refused even when the new values
    // avoid them, as for row 5 whose new destination is 2. New values are still validated before
    // these guards, and the new kind's own rules run before a kind change is refused.
    const Case cases[] = {
        {"a missing row", with_id(expense, 99), "تراکنش پیدا نشد"},
        {"an invoice payment", with_id({{"kind", "receipt"}, {"at", now}, {"amount", 9}, {"accountId", 1}, {"partyId", 1}}, 2),
         kInvoiceRow},
        {"a cheque's clearing", with_id({{"kind", "income"}, {"at", now}, {"amount", 9}, {"accountId", 1}}, 3), kChequeRow},
        {"a row of a deactivated account", with_id(expense, 4), kDeletedAccount},
        {"a transfer into a deactivated account",
         with_id({{"kind", "transfer"}, {"at", now}, {"amount", 9}, {"accountId", 1}, {"toAccountId", 2}}, 5), kDeletedAccount},
        {"a row of a deactivated party",
         with_id({{"kind", "receipt"}, {"at", now}, {"amount", 9}, {"accountId", 1}, {"partyId", 1}}, 6), kDeletedParty},
        {"new values are tested before the guard", with_id({{"kind", "expense"}, {"at", now}, {"amount", 0}}, 4),
         "مبلغ را وارد کنید"},
        {"another kind's rules first", with_id({{"kind", "income"}, {"at", now}, {"amount", 5}}, 1), "حساب را انتخاب کنید"},
        {"then the kind may not change", with_id({{"kind", "income"}, {"at", now}, {"amount", 5}, {"accountId", 1}}, 1),
         "نوع تراکنش قابل تغییر نیست"},
        {"an edit answers the sent id", with_id(expense, 1), "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answer(shop.call("save_transaction", json{{"input", c.input}})), c.want) << c.name;
    }
    // After the edit, amount, account and title hold the new values and the empty note is stored
    // as sent.
    EXPECT_EQ(stored_row(shop, "1"), "expense|20|2|-|-|-|1|x|");
    // The edit keeps series_id and created_at from the original row while "at" takes the new date.
    EXPECT_EQ(query_one(shop, "SELECT series_id||'|'||created_at||'|'||at FROM transactions WHERE id=1"),
              "1|77|" + std::to_string(now));
    // The interface edits by sending back the whole record it listed, names and origin included.
    auto listed = reply(shop.call("list_transactions", json{{"from", now}, {"to", now + 1}}))[0];
    ASSERT_EQ(listed["id"], 1);
    listed["amount"] = 21;
    // The listed record, with keys such as names, seriesId and invoice fields, is sent back
    // unchanged except the amount and is accepted as an edit of row 1.
    EXPECT_EQ(answer(shop.call("save_transaction", nlohmann::ordered_json{{"input", listed}}.dump())), "1");
    EXPECT_EQ(stored_row(shop, "1"), "expense|21|2|-|-|-|1|x|");
    // An edit may turn a paid expense unpaid: the account goes with it.
    EXPECT_EQ(answer(shop.call("save_transaction", json{{"input", with_id({{"kind", "expense"}, {"at", now}, {"amount", 20},
                                                                           {"accountId", 2}, {"paid", false}}, 1)}})),
              "1");
    // With paid false the account is dropped, and the title is empty because this payload sent
    // none.
    EXPECT_EQ(stored_row(shop, "1"), "expense|20|-|-|-|-|0||");
}

TEST(BooksTransactions, DeleteAloneOrWithTheFollowingRowsOfItsSeries) {
    Shop shop;
    seed_retired_refs(shop);
    // A five-row series 10..14 (14 is paid from the deactivated account 3 in the second round), a single row 20.
    const std::string series =
        "INSERT INTO transactions(id, kind, at, amount, paid, series_id, created_at) VALUES"
        " (10, 'expense', 1, 5, 0, 10, 0), (11, 'expense', 2, 5, 0, 10, 0), (12, 'expense', 3, 5, 0, 10, 0),"
        " (13, 'expense', 4, 5, 0, 10, 0), (14, 'expense', 5, 5, 0, 10, 0);";
    run_sql(shop, series + "INSERT INTO transactions(id, kind, at, amount, account_id, created_at) VALUES (20, 'income', 0, 5, 1, 0);");
    // Ids are read as text, in id order.
    auto ids = [&] { return query_column(shop, "SELECT id FROM transactions ORDER BY id"); };
    // With following, 12 goes along with the later rows of its series, 13 and 14; 10, 11 and the
    // unrelated 20 stay.
    EXPECT_EQ(answer(shop.call("delete_transaction", json{{"id", 12}, {"following", true}})), "null");
    EXPECT_EQ(ids(), (std::vector<std::string>{"10", "11", "20"}));
    // Row 20 has no series, so following deletes only the row itself.
    EXPECT_EQ(answer(shop.call("delete_transaction", json{{"id", 20}, {"following", true}})), "null");
    // Without following, only row 10 goes, leaving 11.
    EXPECT_EQ(answer(shop.call("delete_transaction", json{{"id", 10}, {"following", false}})), "null");
    EXPECT_EQ(ids(), (std::vector<std::string>{"11"}));

    // The series is rebuilt, and row 13 is now paid from deactivated account 3.
    run_sql(shop, "DELETE FROM transactions;" + series + "UPDATE transactions SET paid=1, account_id=3 WHERE id=13;");
    // Row 13 is among the rows that would follow 12, so the whole deletion is refused.
    EXPECT_EQ(answer(shop.call("delete_transaction", json{{"id", 12}, {"following", true}})), kDeletedAccount);
    EXPECT_EQ(ids().size(), 5u) << "a refused later row keeps every row";
    // Alone, 12 touches no deactivated account and is deleted.
    EXPECT_EQ(answer(shop.call("delete_transaction", json{{"id", 12}, {"following", false}})), "null");
    // Row 13 itself stays guarded.
    EXPECT_EQ(answer(shop.call("delete_transaction", json{{"id", 13}, {"following", false}})), kDeletedAccount);
    // Row 12 no longer exists, so the not-found refusal comes back.
    EXPECT_EQ(answer(shop.call("delete_transaction", json{{"id", 12}, {"following", false}})), "تراکنش پیدا نشد");
    // following has no default; leaving it out is an argument error from the dispatcher.
    EXPECT_EQ(answer(shop.call("delete_transaction", json{{"id", 10}})),
              "invalid args `following` for command `delete_transaction`: command delete_transaction missing required key following");
}

TEST(BooksTransactions, ListIsHalfOpenNewestFirstWithNames) {
    Shop shop;
    seed_retired_refs(shop);
    // The rows are a transfer out of deactivated account 3, a payment to deactivated party 2
    // linked to purchase invoice 41, an income in deactivated category 10, an undated-series
    // unpaid expense at 150 and an income at 300.
    run_sql(shop,
            "INSERT INTO invoices(id, kind, number, at, items_amount, total_amount, created_at) VALUES (1, 'purchase', 41, 0, 9, 9, 0);"
            "INSERT INTO transactions(id, kind, at, amount, account_id, to_account_id, category_id, party_id, title, created_at)"
            " VALUES (1, 'transfer', 100, 5, 3, 2, NULL, NULL, 't', 0), (2, 'payment', 200, 6, 1, NULL, NULL, 2, '', 0),"
            " (3, 'income', 200, 7, 1, NULL, 10, NULL, '', 0), (4, 'income', 300, 8, 1, NULL, NULL, NULL, '', 0);"
            "INSERT INTO transactions(id, kind, at, amount, paid, series_id, created_at) VALUES (5, 'expense', 150, 9, 0, 5, 0);"
            "UPDATE transactions SET invoice_id=1 WHERE id=2;");
    auto listed = [&](std::int64_t from, std::int64_t to) {
        std::vector<std::int64_t> ids;
        for (const auto& row : reply(shop.call("list_transactions", json{{"from", from}, {"to", to}}))) ids.push_back(row["id"]);
        return ids;
    };
    // In [100, 300) row 4 at 300 is left out. Rows come newest first, and the two rows at 200 come
    // as 3 then 2, higher id first.
    EXPECT_EQ(listed(100, 300), (std::vector<std::int64_t>{3, 2, 5, 1})) << "to is left out, from kept; equal dates by id";
    // An empty range (from equal to to) lists nothing.
    EXPECT_EQ(listed(200, 200), std::vector<std::int64_t>{});
    // For [0, 1000) the order is ids 4, 3, 2, 5, 1, which fixes the indexes used below.
    const auto rows = reply(shop.call("list_transactions", json{{"from", 0}, {"to", 1000}}));
    ASSERT_EQ(rows.size(), 5u);
    // The oldest row, the transfer, shows every key in order: paid defaults to true, nulls are
    // written out, and account names are joined even for deactivated account 3.
    EXPECT_EQ(rows[4].dump(), R"({"id":1,"kind":"transfer","at":100,"amount":5,"accountId":3,"toAccountId":2,"categoryId":null,)"
                              R"("partyId":null,"title":"t","note":"","paid":true,"seriesId":null,"invoiceId":null,)"
                              R"("invoiceNumber":null,"invoiceKind":null,"chequeId":null,"accountName":"old box",)"
                              R"("toAccountName":"حساب بانکی","categoryName":null,"partyName":null})");
    // rows[2] is the payment; its invoice's number and kind are joined in.
    EXPECT_EQ(rows[2]["invoiceNumber"], 41);
    EXPECT_EQ(rows[2]["invoiceKind"], "purchase");
    EXPECT_EQ(rows[2]["partyName"], "gone") << "names of deactivated rows are shown";
    EXPECT_EQ(rows[1]["categoryName"], "retired");
    EXPECT_EQ(rows[3]["paid"], false) << "unpaid rows are listed";
    EXPECT_EQ(rows[3]["seriesId"], 5);
}

TEST(BooksTransactions, ListKeepsTheNewest5000) {
    Shop shop;
    // 5001 rows: two share the oldest date, and the one with the smaller id is left out.
    run_sql(shop,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<5000)"
            " INSERT INTO transactions(kind, at, amount, account_id, created_at) SELECT 'income', 1000+i, 1, 1, 0 FROM n;"
            "INSERT INTO transactions(kind, at, amount, account_id, created_at) VALUES ('income', 1001, 1, 1, 0);");
    // The list keeps 5000 of the 5001 rows.
    const auto rows = reply(shop.call("list_transactions", json{{"from", 0}, {"to", 100000}}));
    ASSERT_EQ(rows.size(), 5000u);
    EXPECT_EQ(rows.front()["at"], 6000);
    // Of the two rows at 1001, id 1 is the one cut, since ties order by id newest-first.
    EXPECT_EQ(rows.back()["id"], 5001) << "of the two oldest, the higher id stays";
}

}  // namespace
}  // namespace kilomark::testing
