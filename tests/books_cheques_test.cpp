/*
 * Tests the save_cheque, delete_cheque, list_cheques and list_due_cheques commands end to end
 * through a Shop, comparing each reply with either the stored row or the exact refusal text. The
 * save cases share one shop and run in order, so each case sees the rows earlier cases stored.
 * stored_cheque flattens a row into one string, which lets a success be compared the same way as
 * an error. The edit, delete and list tests seed cheques directly in SQL with fixed ids and
 * statuses, then check which statuses may change, the list order and fields, and the 2000 and 500
 * row caps.
 */
#include <gtest/gtest.h>

#include "books_test_support.h"

namespace kilomark::testing {
namespace {

// The stored cheque: kind|party|category|amount|due|number|bank|note|status ("-" for NULL).
std::string stored_cheque(Shop& shop, const std::string& id) {
    // Only party and category are wrapped in IFNULL, so a NULL there prints as "-". In the
    // expectations, an unsent number, bank and note show as empty fields: "1||||pending" is due 1,
    // then empty number, bank and note, then the status.
    return query_one(shop,
                     "SELECT kind||'|'||IFNULL(party_id,'-')||'|'||IFNULL(category_id,'-')||'|'||amount||'|'||due_at||'|'||"
                     "number||'|'||bank||'|'||note||'|'||status FROM cheques WHERE id=" + id);
}

// On success outcome.json holds the new id, which is spliced into stored_cheque's WHERE clause.
// Each case's want is therefore either the flattened stored row or the refusal text.
std::string save_outcome(Shop& shop, const json& input) {
    const Outcome outcome = shop.call("save_cheque", json{{"input", input}});
    return outcome.ok ? stored_cheque(shop, outcome.json) : outcome.error;
}

TEST(BooksCheques, SaveNewInCheckOrder) {
    Shop shop;
    // The expectations rely on the seeded refs. Party 1 is accepted and party 2 is refused like a
    // missing one. Category 1 is refused for a received cheque without a party but accepted for an
    // issued one, and category 10 is accepted.
    seed_retired_refs(shop);
    // Order of checks: the first case sends a bad kind with a zero amount and gets the kind
    // refusal, so the kind is checked first. The ceiling cases show that 1000000000000000 is
    // accepted and one more is refused. A null note or status, a missing dueAt and a number as
    // partyName fail in argument parsing, before any cheque rule.
    const Case cases[] = {
        {"kind before amount", {{"kind", "Received"}, {"amount", 0}, {"dueAt", 1}}, "نوع چک نامعتبر است"},
        {"kind with a space", {{"kind", "issued "}, {"amount", 5}, {"dueAt", 1}}, "نوع چک نامعتبر است"},
        {"amount zero", {{"kind", "received"}, {"amount", 0}, {"dueAt", 1}, {"partyId", 2}}, "مبلغ چک را وارد کنید"},
        {"amount above the ceiling", {{"kind", "received"}, {"amount", 1000000000000001}, {"dueAt", 1}},
         "مبلغ چک بیش از اندازه بزرگ است"},
        {"amount at the ceiling", {{"kind", "received"}, {"amount", 1000000000000000}, {"dueAt", 1}},
         "received|-|-|1000000000000000|1||||pending"},
        {"a deactivated party", {{"kind", "received"}, {"amount", 5}, {"dueAt", 1}, {"partyId", 2}}, "طرفحساب پیدا نشد"},
        {"a missing party", {{"kind", "received"}, {"amount", 5}, {"dueAt", 1}, {"partyId", 9}}, "طرفحساب پیدا نشد"},
        {"a party drops the category", {{"kind", "received"}, {"amount", 5}, {"dueAt", 1}, {"partyId", 1}, {"categoryId", 1}},
         "received|1|-|5|1||||pending"},
        {"received without party, expense category", {{"kind", "received"}, {"amount", 5}, {"dueAt", 1}, {"categoryId", 1}},
         "دسته پیدا نشد"},
        {"received without party, deactivated income category",
         {{"kind", "received"}, {"amount", 5}, {"dueAt", 1}, {"categoryId", 10}}, "received|-|10|5|1||||pending"},
        {"issued with an expense category, texts trimmed, past due date",
         {{"kind", "issued"}, {"amount", 6}, {"dueAt", -86400}, {"categoryId", 1}, {"number", " 123 "}, {"bank", "\tملت "},
          {"status", "cleared"}, {"accountName", "x"}},
         "issued|-|1|6|-86400|123|ملت||pending"},
        {"a null note", {{"kind", "issued"}, {"amount", 6}, {"dueAt", 1}, {"note", nullptr}},
         input_error("save_cheque", "invalid type: null, expected a string")},
        {"a null status", {{"kind", "issued"}, {"amount", 6}, {"dueAt", 1}, {"status", nullptr}},
         input_error("save_cheque", "invalid type: null, expected a string")},
        {"a missing due date", {{"kind", "issued"}, {"amount", 6}}, input_error("save_cheque", "missing field `dueAt`")},
        {"a number for the party name", {{"kind", "issued"}, {"amount", 6}, {"dueAt", 1}, {"partyName", 3}},
         input_error("save_cheque", "invalid type: integer `3`, expected a string")},
    };
    for (const auto& c : cases) EXPECT_EQ(save_outcome(shop, c.input), c.want) << c.name;
    // The four successes are the ceiling amount, the party that drops the category, category 10
    // and the trimmed issued cheque. Each is unsettled with a created_at above zero, and the sent
    // status "cleared" was stored as pending.
    EXPECT_EQ(query_one(shop, "SELECT COUNT(*) FROM cheques WHERE settled_at IS NULL AND created_at>0"), "4");
}

TEST(BooksCheques, EditOnlyPendingAndNeverTheKind) {
    Shop shop;
    seed_retired_refs(shop);
    // Seeds one pending, one cleared and one bounced cheque, all with created_at 0, so a later
    // check can tell whether an edit rewrote it.
    run_sql(shop,
            "INSERT INTO cheques(id, kind, party_id, amount, due_at, created_at, status) VALUES"
            " (1, 'received', 1, 100, 10, 0, 'pending'), (2, 'received', 1, 100, 10, 0, 'cleared'),"
            " (3, 'issued', NULL, 100, 10, 0, 'bounced');");
    const json base = {{"kind", "received"}, {"partyId", 1}, {"amount", 100}, {"dueAt", 10}};
    // Copies base, sets the id, and lets update overwrite whole top-level keys. So {"partyId":
    // null} replaces party 1 with null instead of dropping the key.
    auto edit = [&](std::int64_t id, json changes) {
        json input = base;
        input["id"] = id;
        input.update(changes);
        return input;
    };
    // The cleared cheque sent with a zero amount gets the amount refusal, not the status one, so
    // field checks run before the stored status is read. A kind change is refused even on a
    // pending cheque, and a good edit answers the cheque's id.
    const Case cases[] = {
        {"a cleared cheque", edit(2, json::object()), "فقط چک در جریان قابل ویرایش است"},
        {"a bounced cheque", edit(3, {{"kind", "issued"}}), "فقط چک در جریان قابل ویرایش است"},
        {"the checks come before the status read", edit(2, {{"amount", 0}}), "مبلغ چک را وارد کنید"},
        {"a missing cheque", edit(9, json::object()), "چک پیدا نشد"},
        {"the kind may not change", edit(1, {{"kind", "issued"}, {"amount", 55}}),
         "نوع چک (دریافتی یا پرداختی) قابل تغییر نیست"},
        {"a pending cheque changes", edit(1, {{"partyId", nullptr}, {"categoryId", 8}, {"amount", 70}, {"dueAt", 20},
                                              {"number", " 9 "}, {"bank", "b"}, {"note", "n"}}),
         "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(answer(shop.call("save_cheque", json{{"input", c.input}})), c.want) << c.name;
    // The successful edit cleared the party, took category 8, trimmed " 9 " to "9" and kept the
    // status pending.
    EXPECT_EQ(stored_cheque(shop, "1"), "received|-|8|70|20|9|b|n|pending");
    EXPECT_EQ(query_one(shop, "SELECT created_at FROM cheques WHERE id=1"), "0") << "an edit keeps created_at";
}

TEST(BooksCheques, DeleteRefusesOnlyACleared) {
    Shop shop;
    run_sql(shop,
            "INSERT INTO cheques(id, kind, amount, due_at, created_at, status) VALUES"
            " (1, 'received', 1, 0, 0, 'pending'), (2, 'received', 1, 0, 0, 'cleared'), (3, 'issued', 1, 0, 0, 'bounced')");
    // The "missing" case reuses id 3, which the case before it deleted, so case order is part of
    // the test. The id must be a JSON integer within i64. INT64_MAX parses and is simply not
    // found, while 9223372036854775808, one past it, fails in argument parsing.
    const Case cases[] = {
        {"pending", {{"id", 1}}, "null"},
        {"cleared", {{"id", 2}}, "این چک وصول شده است؛ ابتدا وصول آن را برگردانید"},
        {"bounced", {{"id", 3}}, "null"},
        {"missing", {{"id", 3}}, "چک پیدا نشد"},
        {"id written as a string", {{"id", "2"}},
         "invalid args `id` for command `delete_cheque`: invalid type: string \"2\", expected i64"},
        {"the largest 64-bit id is read", {{"id", INT64_MAX}}, "چک پیدا نشد"},
        {"one more is refused", json::parse("{\"id\":9223372036854775808}"),
         "invalid args `id` for command `delete_cheque`: invalid value: integer `9223372036854775808`, expected i64"},
    };
    for (const auto& c : cases) EXPECT_EQ(answer(shop.call("delete_cheque", c.input)), c.want) << c.name;
    // Cheques 1 and 3 were deleted; only the cleared cheque 2 survives.
    EXPECT_EQ(query_column(shop, "SELECT id FROM cheques"), std::vector<std::string>{"2"});
}

TEST(BooksCheques, ListsOrderFilterAndName) {
    Shop shop;
    seed_retired_refs(shop);
    // The money row ties cheque 3 to account 2 at time 77, its settled_at, and the cleared
    // cheque's accountName comes from it.
    const std::int64_t day = 86400;
    run_sql(shop,
            "INSERT INTO cheques(id, kind, party_id, category_id, amount, due_at, number, created_at, status, settled_at) VALUES"
            " (1, 'received', 1, NULL, 10, " + std::to_string(5 * day) + ", 'a', 0, 'pending', NULL),"
            " (2, 'received', 2, NULL, 10, " + std::to_string(3 * day) + ", 'b', 0, 'pending', NULL),"
            " (3, 'issued', NULL, 10, 10, " + std::to_string(1 * day) + ", 'c', 0, 'cleared', 77),"
            " (4, 'issued', NULL, NULL, 10, " + std::to_string(4 * day) + ", 'd', 0, 'bounced', 78),"
            " (5, 'received', NULL, NULL, 10, " + std::to_string(3 * day) + ", 'e', 0, 'pending', NULL);"
            "INSERT INTO transactions(kind, at, amount, account_id, cheque_id, created_at) VALUES ('expense', 77, 10, 2, 3, 0);");
    // Collects the ids of a listed reply in the order given.
    auto ids = [](const nlohmann::ordered_json& list) {
        std::vector<std::int64_t> out;
        for (const auto& c : list) out.push_back(c["id"]);
        return out;
    };
    // Pending cheques 2 and 5 share a 3-day due date and come in id order, ahead of cheque 1 at 5
    // days. Then bounced 4 (settled 78, due 4 days) precedes cleared 3 (settled 77, due 1 day).
    const auto all = reply(shop.call("list_cheques"));
    EXPECT_EQ(ids(all), (std::vector<std::int64_t>{2, 5, 1, 4, 3})) << "pending by due date, then the others latest first";
    // The reply is compared as dumped text, so key order matters. Cheque 3 has no party, so
    // partyName is null. categoryName comes from category 10, and accountName from the account of
    // the money row linked to the cheque.
    EXPECT_EQ(all[4].dump(), R"({"id":3,"kind":"issued","partyId":null,"categoryId":10,"amount":10,"dueAt":86400,)"
                             R"("number":"c","bank":"","note":"","status":"cleared","settledAt":77,"partyName":null,)"
                             R"("categoryName":"retired","accountName":"حساب بانکی"})");
    // Cheque 2's party 2 is refused by saves, yet its name is still listed.
    EXPECT_EQ(all[0]["partyName"], "gone");
    auto pending = all[1];  // the whole listed record goes back as an edit
    pending["amount"] = 11;
    // Cheque 5 goes back with every listed field, including partyName, accountName and status, and
    // is accepted. These args are sent as a dumped string rather than a json value.
    EXPECT_EQ(answer(shop.call("save_cheque", nlohmann::ordered_json{{"input", pending}}.dump())), "5");
    EXPECT_TRUE(all[0]["accountName"].is_null());
    EXPECT_TRUE(all[3]["accountName"].is_null()) << "a bounced cheque has no clearing account";
    // With until at 5 days, cheque 1, due exactly then, is left out. The settled cheques 3 and 4
    // never appear, although 3 is due earlier.
    EXPECT_EQ(ids(reply(shop.call("list_due_cheques", json{{"until", 5 * day}}))), (std::vector<std::int64_t>{2, 5}))
        << "due strictly before until, pending only";
    EXPECT_EQ(answer(shop.call("list_due_cheques", json::object())),
              "invalid args `until` for command `list_due_cheques`: command list_due_cheques missing required key until");
}

TEST(BooksCheques, ListCapsAt2000AndTheDueListAt500) {
    Shop shop;
    // Inserts 2001 cheques due 1 to 2001 with no status given. They are listed as pending by due
    // date, so the cap drops only the one due at 2001.
    run_sql(shop,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2001)"
            " INSERT INTO cheques(kind, amount, due_at, created_at) SELECT 'received', 1, i, 0 FROM n;");
    const auto all = reply(shop.call("list_cheques"));
    ASSERT_EQ(all.size(), 2000u);
    EXPECT_EQ(all.back()["dueAt"], 2000) << "the latest due pending cheque is left out";
    // Out of the 2001 cheques due before 100000, the due list keeps the 500 earliest, ending at
    // due 500.
    const auto due = reply(shop.call("list_due_cheques", json{{"until", 100000}}));
    ASSERT_EQ(due.size(), 500u);
    EXPECT_EQ(due.back()["dueAt"], 500);
}

}  // namespace
}  // namespace kilomark::testing
