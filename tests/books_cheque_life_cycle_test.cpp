/*
 * Tests how cheques move between pending, cleared and bounced, both through shop commands and by
 * calling the store functions directly. Clearing writes one money row tied to the cheque.
 * Reopening removes that row, while bouncing writes none, and each step changes the listed
 * balances of the party and the accounts. The step tables run in order on one file, so each case
 * depends on the state the earlier ones left. Checks of the clearing date, the account, the cheque
 * and the party each answer in a fixed order.
 */
#include <gtest/gtest.h>

#include "books_test_support.h"
#include "checks/row_check.h"
#include "commands/books/cheque_life_cycle.h"
#include "ledger/text_limits.h"

namespace kilomark::testing {
namespace {

// A step names its own command because one table mixes clearing, bouncing, reopening and row
// edits.
struct StepCase {
    const char* name;
    const char* command;
    json args;
    std::string want;
};


// The cheque's status and settled_at, and its money rows: kind|amount|account|category|party|title|at.
std::string cheque_state(Shop& shop, std::int64_t id) {
    // The id is put straight into the SQL text. IFNULL shows '-' for a NULL settled_at, category
    // or party.
    const std::string ids = std::to_string(id);
    std::string state = query_one(shop, "SELECT status||'|'||IFNULL(settled_at,'-') FROM cheques WHERE id=" + ids);
    for (const auto& row : query_column(shop, "SELECT kind||'|'||amount||'|'||account_id||'|'||IFNULL(category_id,'-')||'|'||"
                                              "IFNULL(party_id,'-')||'|'||title||'|'||at FROM transactions WHERE cheque_id=" + ids +
                                              " ORDER BY id")) {
        state += " ; " + row;
    }
    return state;
}

// Reads the first listed party and the first listed account, which in a fresh file is cash account
// 1.
std::int64_t party_balance_listed(Shop& shop) { return reply(shop.call("list_parties"))[0]["balance"]; }
std::int64_t cash_balance(Shop& shop) { return reply(shop.call("list_accounts"))[0]["balance"]; }

TEST(BooksChequeLifeCycle, ClearBounceReopenAndDelete) {
    // Party 1 is active and account 3 is deactivated. The three cheques are saved in order and
    // take ids 1, 2 and 3.
    Shop shop;
    const std::int64_t now = now_unix_seconds();
    const std::int64_t at = now - 3600;
    const std::string ats = std::to_string(at);
    run_sql(shop, "INSERT INTO parties(id, name, created_at) VALUES (1, 'p', 0);"
                  "INSERT INTO accounts(id, name, kind, active, created_at) VALUES (3, 'old', 'cash', 0, 0);");
    // 1: received from the party, number 77; 2: issued without party or number, for category 1;
    // 3: received without party, for category 8.
    shop.call("save_cheque", json{{"input", {{"kind", "received"}, {"partyId", 1}, {"amount", 300}, {"dueAt", 0}, {"number", "77"}}}});
    shop.call("save_cheque", json{{"input", {{"kind", "issued"}, {"categoryId", 1}, {"amount", 40}, {"dueAt", 0}}}});
    shop.call("save_cheque", json{{"input", {{"kind", "received"}, {"categoryId", 8}, {"amount", 9}, {"dueAt", 0}}}});
    // A pending cheque of 300 received from the party already puts the party's listed balance at
    // -300.
    EXPECT_EQ(party_balance_listed(shop), -300);

    // A date one day ahead is refused before the account and the cheque are looked at. Next comes
    // the account, which must be active, and then the cheque. Once cleared, a cheque is no longer
    // in progress, so clearing or bouncing it again is refused. Its money row, id 1, cannot be
    // edited or deleted as a transaction, and the cheque itself cannot be deleted until the
    // clearing is undone.
    const StepCase steps[] = {
        {"a clearing date too far ahead", "clear_cheque", {{"id", 1}, {"accountId", 1}, {"at", now + 86400}},
         "تاریخ نمیتواند در آینده باشد"},
        {"the date is checked before the account and the cheque", "clear_cheque",
         {{"id", 99}, {"accountId", 3}, {"at", now + 86400}}, "تاریخ نمیتواند در آینده باشد"},
        {"a deactivated account", "clear_cheque", {{"id", 1}, {"accountId", 3}, {"at", at}}, "حساب پیدا نشد"},
        {"the account is checked before the cheque", "clear_cheque", {{"id", 99}, {"accountId", 3}, {"at", at}}, "حساب پیدا نشد"},
        {"a missing cheque", "clear_cheque", {{"id", 99}, {"accountId", 1}, {"at", at}}, "چک پیدا نشد"},
        {"a party's received cheque", "clear_cheque", {{"id", 1}, {"accountId", 1}, {"at", at}}, "null"},
        {"an issued cheque without party", "clear_cheque", {{"id", 2}, {"accountId", 1}, {"at", at}}, "null"},
        {"a received cheque without party", "clear_cheque", {{"id", 3}, {"accountId", 2}, {"at", at}}, "null"},
        {"clearing a cleared cheque", "clear_cheque", {{"id", 1}, {"accountId", 1}, {"at", at}}, "این چک در جریان نیست"},
        {"bouncing a cleared cheque", "bounce_cheque", {{"id", 1}}, "این چک در جریان نیست"},
        {"bouncing a missing cheque", "bounce_cheque", {{"id", 99}}, "چک پیدا نشد"},
        {"reopening a missing cheque", "reopen_cheque", {{"id", 99}}, "چک پیدا نشد"},
        {"the clearing row cannot be edited", "save_transaction",
         {{"input", {{"id", 1}, {"kind", "receipt"}, {"at", at}, {"amount", 300}, {"accountId", 1}, {"partyId", 1}}}},
         "این ردیف از وصول یک چک آمده است؛ آن را از صفحه چکها برگردانید"},
        {"nor deleted", "delete_transaction", {{"id", 1}, {"following", false}},
         "این ردیف از وصول یک چک آمده است؛ آن را از صفحه چکها برگردانید"},
        {"a cleared cheque cannot be deleted", "delete_cheque", {{"id", 1}}, "این چک وصول شده است؛ ابتدا وصول آن را برگردانید"},
    };
    for (const auto& c : steps) EXPECT_EQ(answer(shop.call(c.command, c.args)), c.want) << c.name;

    // A party's received cheque clears as a receipt whose title carries its number. An issued
    // cheque without a party becomes an expense in its category, and a received one without a
    // party becomes income. Both the row's date and settled_at are the clearing date.
    EXPECT_EQ(cheque_state(shop, 1), "cleared|" + ats + " ; receipt|300|1|-|1|چک شماره 77|" + ats);
    EXPECT_EQ(cheque_state(shop, 2), "cleared|" + ats + " ; expense|40|1|1|-|چک|" + ats);
    EXPECT_EQ(cheque_state(shop, 3), "cleared|" + ats + " ; income|9|2|8|-|چک|" + ats);
    // The party balance stays at -300 because the receipt takes the place of the pending cheque's
    // term.
    EXPECT_EQ(party_balance_listed(shop), -300) << "clearing replaces the cheque term by a receipt";
    // Account 1 gains 300 and loses 40. The income of 9 went to account 2.
    EXPECT_EQ(cash_balance(shop), 300 - 40);
    EXPECT_EQ(reply(shop.call("list_cheques"))[0]["accountName"], "صندوق");

    // Reopen: the money row goes, the cheque is pending again; clearing again writes a new row.
    EXPECT_EQ(answer(shop.call("reopen_cheque", json{{"id", 1}})), "null");
    // After reopening, the cheque is pending with a NULL settled_at, and a second reopen is
    // refused. Cash is left with only the issued cheque's -40.
    EXPECT_EQ(cheque_state(shop, 1), "pending|-");
    EXPECT_EQ(answer(shop.call("reopen_cheque", json{{"id", 1}})), "این چک در جریان است");
    EXPECT_EQ(cash_balance(shop), -40);
    // Clearing again, now into account 2, writes a new row. It takes id 4, after the three rows of
    // the first clearings.
    EXPECT_EQ(answer(shop.call("clear_cheque", json{{"id", 1}, {"accountId", 2}, {"at", at}})), "null");
    EXPECT_EQ(query_one(shop, "SELECT id FROM transactions WHERE cheque_id=1"), "4");

    // Bounce: no money row, settled now; the party's balance loses the cheque term.
    EXPECT_EQ(answer(shop.call("reopen_cheque", json{{"id", 1}})), "null");
    // A bounce stamps settled_at with the current time, hence the check against now taken at the
    // start. It drops the cheque from the party's balance, which becomes 0.
    EXPECT_EQ(answer(shop.call("bounce_cheque", json{{"id", 1}})), "null");
    EXPECT_EQ(query_one(shop, "SELECT status||'|'||(settled_at>=" + std::to_string(now) + ") FROM cheques WHERE id=1"), "bounced|1");
    EXPECT_EQ(party_balance_listed(shop), 0);
    // A bounced cheque is not in progress, so it can be neither cleared nor bounced until it is
    // reopened, which brings back the -300 term.
    EXPECT_EQ(answer(shop.call("clear_cheque", json{{"id", 1}, {"accountId", 1}, {"at", at}})), "این چک در جریان نیست");
    EXPECT_EQ(answer(shop.call("bounce_cheque", json{{"id", 1}})), "این چک در جریان نیست");
    EXPECT_EQ(answer(shop.call("reopen_cheque", json{{"id", 1}})), "null");
    EXPECT_EQ(party_balance_listed(shop), -300);
    EXPECT_EQ(answer(shop.call("bounce_cheque", json{{"id", 1}})), "null");
    EXPECT_EQ(answer(shop.call("delete_cheque", json{{"id", 1}})), "null") << "a bounced cheque can be deleted";
    // No money row refers to cheque 1 and none is left without a cheque; the only rows left belong
    // to cheques 2 and 3.
    EXPECT_EQ(query_one(shop, "SELECT COUNT(*) FROM transactions WHERE cheque_id IS NULL OR cheque_id=1"), "0");
}

// The money row of a cheque with the longest number keeps its title within the title's limit, so the
// shop stays one a restore takes.
TEST(BooksChequeLifeCycle, ClearingAChequeWithTheLongestNumberKeepsItsTitleWithinItsLimit) {
    // The number is as many emoji as the cheque-number limit allows, so the clearing title built
    // from it would run past the title limit.
    Shop shop;
    std::string number;
    for (std::size_t i = 0; i < text_limit::cheque_number.most; ++i) number += "😀";
    ASSERT_TRUE(shop.call("save_cheque", json{{"input", {{"kind", "issued"}, {"categoryId", 1}, {"amount", 40}, {"dueAt", 0}, {"number", number}}}}).ok);
    ASSERT_TRUE(shop.call("clear_cheque", json{{"id", 1}, {"accountId", 1}, {"at", now_unix_seconds() - 60}}).ok);
    // SQLite's length counts characters, and the title comes out at exactly the title limit.
    EXPECT_EQ(query_one(shop, "SELECT length(title) FROM transactions WHERE cheque_id=1"),
              std::to_string(text_limit::transaction_title.most));
    auto conn = shop.connect();
    // An empty answer means no row in the file breaks any text limit.
    EXPECT_EQ(first_row_out_of_limits(conn), "");
}

// Cheque 1 was cleared into the now deactivated account 3 for the deactivated party 1. Cheque 4
// was cleared into the active account 1 for the deactivated party 2. Cheque 2 is bounced for party
// 2, and cheque 3 is bounced with no party.
TEST(BooksChequeLifeCycle, ReopeningIsRefusedForAFrozenAccountOrParty) {
    Shop shop;
    run_sql(shop,
            "INSERT INTO parties(id, name, created_at) VALUES (1, 'p', 0), (2, 'q', 0);"
            "INSERT INTO accounts(id, name, kind, created_at) VALUES (3, 'box', 'cash', 0);"
            "INSERT INTO cheques(id, kind, party_id, amount, due_at, created_at, status, settled_at) VALUES"
            " (1, 'received', 1, 50, 0, 0, 'cleared', 5), (2, 'received', 2, 50, 0, 0, 'bounced', 5),"
            " (3, 'issued', NULL, 50, 0, 0, 'bounced', 5), (4, 'received', 2, 50, 0, 0, 'cleared', 5);"
            "INSERT INTO transactions(kind, at, amount, account_id, party_id, cheque_id, created_at) VALUES"
            " ('receipt', 5, 50, 3, 1, 1, 0), ('receipt', 5, 50, 1, 2, 4, 0);"
            "UPDATE accounts SET active=0 WHERE id=3; UPDATE parties SET active=0 WHERE id IN (1, 2);");
    // For cheque 1, both the account and the party are deactivated, and the account is the one
    // named in the refusal.
    const StepCase cases[] = {
        {"cleared into a deactivated account: the account first", "reopen_cheque", {{"id", 1}}, kDeletedAccount},
        {"bounced of a deactivated party", "reopen_cheque", {{"id", 2}}, kDeletedParty},
        {"cleared, active account, deactivated party", "reopen_cheque", {{"id", 4}}, kDeletedParty},
        {"bounced without party", "reopen_cheque", {{"id", 3}}, "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(answer(shop.call(c.command, c.args)), c.want) << c.name;
    // Only cheque 3, which has no party, went back to pending.
    EXPECT_EQ(query_column(shop, "SELECT status FROM cheques ORDER BY id"),
              (std::vector<std::string>{"cleared", "bounced", "pending", "cleared"}));
    EXPECT_EQ(query_one(shop, "SELECT COUNT(*) FROM transactions"), "2") << "refused reopenings keep their rows";
}

// The store functions take the current time as an argument, so the results are exact: now is
// 1,700,000,000.
TEST(BooksChequeLifeCycle, StoreOperationsTakeAFixedClock) {
    Shop shop;
    auto conn = shop.connect();
    conn.execute("INSERT INTO cheques(id, kind, amount, due_at, number, created_at) VALUES"
                 " (1, 'received', 5, 0, '', 0), (2, 'issued', 5, 0, '', 0)");
    const std::int64_t now = 1'700'000'000;
    // The allowed lead is 43200 seconds, twelve hours: one second more is refused.
    EXPECT_THROW(books::record_cheque_clearing(conn, 1, 1, now + 43201, now), CommandError);
    books::record_cheque_clearing(conn, 1, 1, now + 43200, now);
    books::record_cheque_bounce(conn, 2, now);
    // The clearing sets settled_at to the clearing date, and the bounce sets it to the given now.
    EXPECT_EQ(column(conn, "SELECT status||'|'||settled_at FROM cheques ORDER BY id"),
              (std::vector<std::string>{"cleared|1700043200", "bounced|1700000000"}));
    // A received cheque with no party clears as income, and the row's created_at is the given now
    // rather than the clearing date.
    EXPECT_EQ(scalar(conn, "SELECT kind||'|'||created_at FROM transactions"), "income|1700000000");
    // Neither store call leaves a transaction open on the connection.
    EXPECT_FALSE(conn.in_transaction());
}

}  // namespace
}  // namespace kilomark::testing
