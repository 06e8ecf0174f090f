// The lists the page keeps are patched from the rows each commit touched; this walks random sequences of
// every writing command of the table and holds every kept list, after each command, against the same list
// read whole by a program that keeps nothing: the guard against a stale record shown without an error.
#include <gtest/gtest.h>

#include <future>
#include <map>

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
                const std::string expected = ask_list_holding(whole.app, list, 0).text;
                HeldListReply& before = held[list];
                const HeldListReply now = ask_list_holding(shop.app, list, before.answer.version);
                ASSERT_EQ(now.text, expected) << list << " after " << done.summary() << " (seed " << seed + walk
                                              << ", step " << step << ")";
                if (now.answer.kind == ListAnswer::Kind::changes) {
                    ++patched;
                    ASSERT_EQ(list_with_changes(before.text, now.answer), expected)
                        << list << ": the changes sent after " << done.summary() << " (seed " << seed + walk << ")";
                } else if (now.answer.kind == ListAnswer::Kind::unchanged) {
                    ASSERT_EQ(before.text, expected) << list << " told unchanged after " << done.summary();
                }
                before = now;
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

}  // namespace
}  // namespace kilomark
