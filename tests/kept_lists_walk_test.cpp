// The lists the page keeps are patched from the rows each commit touched; this walks random sequences of
// every writing command of the table and holds every kept list, after each command, against the same list
// read whole by a program that keeps nothing: the guard against a stale record shown without an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <vector>

#include "base/clock.h"
#include "command_walk.h"
#include "kept/kept_versions.h"

namespace kilomark {
namespace {

using nlohmann::ordered_json;
using testing::CommandWalker;
using testing::Shop;

// The kept lists are the table's whole-shop lists; each is asked as the page asks for it.
std::string kept_list_args(std::string_view command) {
    static const std::int64_t until = now_unix_seconds() + 8 * testing::kDay;
    if (command == "get_service_due_summary") return R"({"until":)" + std::to_string(until) + R"(,"first":100})";
    if (command == "list_due_expenses" || command == "list_due_cheques") {
        return R"({"until":)" + std::to_string(until) + "}";
    }
    return "{}";
}

std::vector<std::string_view> kept_list_commands() {
    std::vector<std::string_view> names;
    for (const CommandEntry& entry : command_table()) {
        if (entry.runs == Runs::in_background) names.push_back(entry.name);
    }
    return names;
}

// A reply to a page that holds `held` of the list, and the reply's whole text.
struct HeldListReply {
    ListAnswer answer;
    std::string text;
};

HeldListReply ask_list_holding(App& app, std::string_view command, ListVersion held) {
    struct Channel : ReplyChannel {
        explicit Channel(ListVersion held) : held(held) {}
        void resolve(Reply reply) override {
            HeldListReply out;
            if (reply.versions) out.answer = reply.versions->answer(reply, held);
            out.text = reply.take_json_text();
            promise.set_value(std::move(out));
        }
        void reject(std::string error) override { promise.set_value({{}, "error: " + error}); }
        ListVersion held;
        std::promise<HeldListReply> promise;
    };
    auto channel = std::make_shared<Channel>(held);
    auto reply = channel->promise.get_future();
    EXPECT_TRUE(dispatch_command(app, CommandCall{std::string(command), kept_list_args(command), channel}));
    return reply.get();
}

// The list a page makes of the one it holds and the changes it was sent.
std::string list_with_changes(const std::string& held_text, const ListAnswer& answer) {
    const auto held = ordered_json::parse(held_text);
    const auto sent = ordered_json::parse(answer.rows);
    ordered_json made = ordered_json::array();
    std::size_t next = 0;
    for (std::size_t i = 0; i + 1 < answer.steps.size(); i += 2) {
        for (std::int64_t k = 0; k < answer.steps[i + 1]; ++k) {
            made.push_back(answer.steps[i] < 0 ? sent.at(next++) : held.at(answer.steps[i] + k));
        }
    }
    return made.dump();
}

// A program over the same files that keeps nothing: without its log keeper every list is read whole.
struct WholeReads {
    explicit WholeReads(Shop& shop) : app(shell) {
        app.publish_database(shop.database());
        app.close_log_keeper();
    }
    testing::FakeShell shell;
    App app;
};

// Where a kept list's text first parts from the whole read's: the row and both versions of it.
std::string first_difference(const std::string& kept, const std::string& whole) {
    const auto a = ordered_json::parse(kept, nullptr, false), b = ordered_json::parse(whole, nullptr, false);
    if (!a.is_array() || !b.is_array()) return "  kept: " + kept.substr(0, 400) + "\n whole: " + whole.substr(0, 400);
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    auto row = [&](const ordered_json& list) { return at < list.size() ? list[at].dump().substr(0, 300) : "(none)"; };
    return "  row " + std::to_string(at) + " of " + std::to_string(a.size()) + " kept: " + row(a) + "\n  row " + std::to_string(at) +
           " of " + std::to_string(b.size()) + " whole: " + row(b);
}

// Asks `list` of `shop` as a page holding `held` of it does, and holds the reply, and the list the page
// makes of the changes it was sent, to the whole read; `held` becomes the reply. `after`: what came before.
::testing::AssertionResult kept_list_is_whole_read(Shop& shop, WholeReads& whole, std::string_view list, HeldListReply& held,
                                                   const std::string& after) {
    const std::string expected = ask_list_holding(whole.app, list, 0).text;
    const HeldListReply now = ask_list_holding(shop.app, list, held.answer.version);
    auto differs = [&](const char* what, const std::string& got) {
        return ::testing::AssertionFailure() << list << what << " after " << after << "\n" << first_difference(got, expected);
    };
    if (now.text != expected) return differs("", now.text);
    if (now.answer.kind == ListAnswer::Kind::changes && list_with_changes(held.text, now.answer) != expected) {
        return differs(": the changes sent", list_with_changes(held.text, now.answer));
    }
    if (now.answer.kind == ListAnswer::Kind::unchanged && held.text != expected) return differs(" told unchanged", held.text);
    held = now;
    return ::testing::AssertionSuccess();
}

TEST(KeptListsWalk, EveryPatchedListIsTheWholeReadByteForByteAfterEveryWritingCommand) {
    constexpr int kWalks = 4, kSteps = 70;
    const std::uint64_t seed = testing::walk_seed();
    const auto lists = kept_list_commands();
    ASSERT_GE(lists.size(), 9u);
    int commands = 0, patched = 0, succeeded = 0;
    std::map<std::string, std::uint64_t> patches_by_list;  // the lists kept as records
    std::uint64_t patches = 0, builds = 0;
    for (int walk = 0; walk < kWalks; ++walk) {
        Shop shop;
        WholeReads whole(shop);
        CommandWalker walker(shop, seed + walk, testing::WalkScope::writing_commands);
        std::map<std::string_view, HeldListReply> held;
        for (int step = 0; step < kSteps; ++step) {
            const testing::WalkStep done = walker.step();
            ++commands;
            if (done.reply.ok) ++succeeded;
            for (const std::string_view list : lists) {
                ASSERT_TRUE(kept_list_is_whole_read(shop, whole, list, held[list], done.summary()))
                    << "(seed " << seed + walk << ", step " << step << ")";
                if (held[list].answer.kind == ListAnswer::Kind::changes) ++patched;
            }
        }
        const KeptAnswers& kept = shop.app.kept_answers();
        for (const auto& [name, count] : {std::pair<std::string, std::uint64_t>{"products", kept.products.kept_patches()},
                                          {"vehicles", kept.vehicles.kept_patches()},
                                          {"parties", kept.parties.kept_patches()},
                                          {"accounts", kept.accounts.kept_patches()},
                                          {"service_dues", kept.service_dues.kept_patches()},
                                          {"due_expenses", kept.due_expenses.kept_patches()}})
            patches_by_list[name] += count;
        patches += kept.products.kept_patches() + kept.vehicles.kept_patches() + kept.parties.kept_patches() +
                   kept.accounts.kept_patches() + kept.service_dues.kept_patches() + kept.due_expenses.kept_patches() +
                   kept.due_cheques.kept_patches() + kept.categories.kept_patches();
        builds += kept.products.kept_builds() + kept.vehicles.kept_builds() + kept.parties.kept_builds() +
                  kept.accounts.kept_builds() + kept.service_dues.kept_builds() + kept.due_expenses.kept_builds() +
                  kept.due_cheques.kept_builds() + kept.categories.kept_builds();
    }

    RecordProperty("walks", kWalks);
    RecordProperty("succeeded", succeeded);
    RecordProperty("patches", static_cast<int>(patches));
    RecordProperty("builds", static_cast<int>(builds));
    RecordProperty("commands", commands);
    EXPECT_GT(patched, 0) << "no list was ever sent as changes";
    // Which lists a walk reads whole depends on its seed (a restore or the sample shop reads every list whole),
    // so the walks are held to having patched each list kept as records, not to a ratio.
    for (const auto& [name, count] : patches_by_list) {
        EXPECT_GT(count, 0u) << name << " was never patched: the walk did not reach its patch (seed " << seed << ")";
    }
}

// An account renamed, then a money row for it sent together with every kept list and a write of the walk's:
// whatever moment each list's read falls on, the next reading of every list is the whole read. A list's
// version and the rows its patch reads must come from one moment: a money row landing between the two
// would be in the account's balance read again whole and then added again as a move by the next patch.
TEST(KeptListsWalk, ListsReadWhileWritesLandStayTheWholeRead) {
    constexpr int kRounds = 300;
    const std::uint64_t seed = testing::walk_seed();
    const auto lists = kept_list_commands();
    Shop shop;
    WholeReads whole(shop);
    CommandWalker walker(shop, seed, testing::WalkScope::writing_commands);
    std::map<std::string_view, HeldListReply> held;
    for (const std::string_view list : lists) ASSERT_TRUE(kept_list_is_whole_read(shop, whole, list, held[list], "nothing"));
    for (int round = 0; round < kRounds; ++round) {
        const testing::WalkStep before = walker.step();
        ordered_json account;
        {
            Connection conn = open_active_connection(shop.database());
            auto stmt = conn.prepare("SELECT id, kind, opening_balance FROM accounts WHERE active=1 ORDER BY random() LIMIT 1");
            if (stmt.step()) account = {{"id", stmt.int64(0)}, {"kind", stmt.text(1)}, {"openingBalance", stmt.int64(2)}};
        }
        std::vector<std::future<testing::Outcome>> calls;
        if (!account.empty()) {
            account["name"] = "حساب " + std::to_string(round);
            account["note"] = "";
            shop.call("save_account", ordered_json{{"input", account}}.dump());
            const ordered_json income = {{"kind", "income"}, {"at", now_unix_seconds()}, {"amount", 1000}, {"accountId", account["id"]}};
            calls.push_back(shop.start("save_transaction", ordered_json{{"input", income}}.dump()));
        }
        const testing::WalkStep together = walker.choose();
        calls.push_back(shop.start(std::string(together.command->name), together.args.dump()));
        // The lists sent up to a millisecond after the writes, so their reads fall before, between and
        // after the commits across the rounds.
        const auto lag = std::chrono::microseconds(round % 5 * 250);
        const auto until = std::chrono::steady_clock::now() + lag;
        while (std::chrono::steady_clock::now() < until) {
        }
        for (const std::string_view list : lists) calls.push_back(shop.start(std::string(list), kept_list_args(list)));
        for (auto& call : calls) call.get();
        const std::string after = before.summary() + ", then an account renamed and a money row for it with " +
                                  together.summary() + " and the lists " + std::to_string(lag.count()) + " µs later";
        for (const std::string_view list : lists) {
            ASSERT_TRUE(kept_list_is_whole_read(shop, whole, list, held[list], after))
                << "(seed " << seed << ", round " << round << " of " << kRounds << ")";
        }
    }
    RecordProperty("rounds", kRounds);
}

// A list the core keeps at its limit holds the oldest rows up to it; the rows past the limit were never
// kept, so a change at the boundary (a row moved past the last one kept, a row added after it or before
// it, one paid or cleared) must leave the list the whole read. Every kept list of the table is named here,
// with how to fill it past its limit or why it has none.
struct LimitedList {
    std::string_view command;
    std::string fill;  // SQL that puts rows past the limit in the shop; empty: the list has no limit
    std::vector<std::pair<std::string_view, std::string>> changes;  // each command and its arguments
};

std::vector<LimitedList> limited_lists() {
    static const std::int64_t start = now_unix_seconds() - 2000 * testing::kDay;
    auto day = [](std::int64_t n) { return std::to_string(start + n * testing::kDay); };
    // 600 unpaid expenses and 600 pending cheques a day apart; the list keeps the oldest 500 of each.
    const std::string expenses =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<600) INSERT INTO transactions"
        "(id, kind, at, amount, paid, created_at) SELECT 1000+i, 'expense', " + day(0) + "+i*86400, i, 0, 0 FROM n;";
    const std::string cheques =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<600) INSERT INTO cheques"
        "(id, kind, amount, due_at, created_at) SELECT 1000+i, 'received', i, " + day(0) + "+i*86400, 0 FROM n;";
    auto expense = [&](std::int64_t id, std::int64_t at) {
        return ordered_json{{"input", {{"id", id}, {"kind", "expense"}, {"at", start + at * testing::kDay}, {"amount", 7}, {"paid", false}}}}.dump();
    };
    auto new_expense = [&](std::int64_t at) {
        return ordered_json{{"input", {{"kind", "expense"}, {"at", start}, {"amount", 9}, {"paid", false}}},
                            {"dates", {start + at * testing::kDay}}}.dump();
    };
    auto cheque = [&](std::int64_t id, std::int64_t due) {
        return ordered_json{{"input", {{"id", id}, {"kind", "received"}, {"partyId", nullptr}, {"categoryId", nullptr}, {"amount", 5},
                                       {"dueAt", start + due * testing::kDay}, {"number", ""}, {"bank", ""}, {"note", ""}}}}
            .dump();
    };
    const std::string now = std::to_string(now_unix_seconds());
    return {
        {"list_due_expenses", expenses,
         {{"save_transaction", expense(1010, 550)},  // a kept row moved past the last one kept
          {"add_monthly_expenses", new_expense(700)},  // a row added past the limit
          {"save_transaction", expense(1560, 3)},  // a row past the limit moved to the front
          {"add_monthly_expenses", new_expense(-5)},  // a row added before every other
          {"pay_expense", R"({"id":1020,"accountId":1,"at":)" + now + "}"},
          {"save_transaction", expense(1499, 520)},  // the last one kept moved a little later
          {"delete_transaction", R"({"id":1030,"following":false})"}}},
        {"list_due_cheques", cheques,
         {{"save_cheque", cheque(1010, 550)},
          {"save_cheque", cheque(1560, 3)},
          {"clear_cheque", R"({"id":1020,"accountId":1,"at":)" + now + "}"},
          {"bounce_cheque", R"({"id":1040})"}}},
        {"list_products", "", {}},
        {"list_vehicles", "", {}},
        {"list_service_dues", "", {}},
        {"get_service_due_summary", "", {}},  // its first rows are cut from the whole list as it is answered
        {"list_accounts", "", {}},
        {"list_categories", "", {}},
        {"list_parties", "", {}},
    };
}

TEST(KeptListsWalk, ListsKeptAtTheirLimitStayTheWholeReadAtTheBoundary) {
    const auto cases = limited_lists();
    for (const std::string_view list : kept_list_commands()) {
        const bool named = std::any_of(cases.begin(), cases.end(), [&](const LimitedList& c) { return c.command == list; });
        EXPECT_TRUE(named) << list << " is kept: name it here, with its fill past its limit or as one without";
    }
    for (const LimitedList& limited : cases) {
        if (limited.fill.empty()) continue;
        Shop shop;
        WholeReads whole(shop);
        shop.connect().execute(limited.fill.c_str());
        HeldListReply held;
        ASSERT_TRUE(kept_list_is_whole_read(shop, whole, limited.command, held, "the fill"));
        ASSERT_EQ(ordered_json::parse(held.text).size(), 500u) << limited.command << " is not at its limit";
        for (const auto& [command, args] : limited.changes) {
            const testing::Outcome done = shop.call(std::string(command), args);
            ASSERT_TRUE(done.ok) << command << " " << args << ": " << done.error;
            EXPECT_TRUE(kept_list_is_whole_read(shop, whole, limited.command, held, std::string(command) + " " + args));
        }
    }
}

}  // namespace
}  // namespace kilomark
