// The reminders and the lookup lists (products, vehicles, parties, accounts) kept in memory: an answer
// from memory is always the answer a program that keeps nothing gives at the same moment, whatever
// changed the file and whoever changed it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "base/clock.h"
#include "commands/workshop/kept_service_dues.h"
#include "commands/workshop/service_due_scan.h"
#include "commands/workshop/service_dues.h"
#include "kept/kept_records.h"
#include "kept/kept_versions.h"
#include "sales_fixture.h"
#include "shop_steps.h"
#include "sqlite_cli.h"

namespace kilomark {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using testing::hand_line;
using testing::kDay;
using testing::Outcome;
using testing::product_line;
using testing::purchase;
using testing::sale;
using testing::SalesShop;

// Dates half a day off the clock's day boundaries, so that the estimates of two answers a moment apart
// are the same.
std::int64_t days_ago(std::int64_t days) {
    // The start is read once, on the first call, and kept for the whole run, so every fixture
    // dates from the same instant; days_ago(90) is start minus 90.5 days, and a negative count
    // gives a date in the future.
    static const std::int64_t start = now_unix_seconds();
    return start - days * kDay - kDay / 2;
}

// A shop with two owners' vehicles, open reminders on hand lines and on products that share a service
// name, and counted stock.
struct Workshop : SalesShop {
    // A purchase 90 days back stocks both products. Then come three sales: the car 60 days back at
    // 10,000 with oil (next at 15,000) and a hand line (next at 12,000), the van 40 days back at
    // 50,000 with the filter (next at 60,000), and the car again 20 days back at 12,500 with a
    // hand line (next at 14,000).
    Workshop() {
        owner = add_party("مالک");
        car = add_vehicle("12 ب 345", {{"model", "پژو"}, {"partyId", owner}});
        van = add_vehicle("98 ج 765", {{"model", "وانت"}});
        oil = add_product({{"name", "روغن"}, {"serviceName", "تعویض روغن"}, {"salePrice", 100}});
        filter = add_product({{"name", "فیلتر"}, {"salePrice", 50}});
        save_invoice(purchase({product_line(oil, 20'000, 60), product_line(filter, 10'000, 30)},
                              {{"at", days_ago(90)}, {"partyId", owner}}));
        first_visit = visit(car, 60, 10'000, {product_line(oil, 1000, 100, {{"nextOdometer", 15'000}}),
                                              hand_line("شستشو", 1000, 20, {{"nextOdometer", 12'000}})});
        visit(van, 40, 50'000, {product_line(filter, 2000, 50, {{"nextOdometer", 60'000}})});
        last_visit = visit(car, 20, 12'500, {hand_line("بازدید", 1000, 10, {{"nextOdometer", 14'000}})});
    }

    // Always names the owner as the invoice's party, even for the van, whose vehicle record has no
    // party; returns what save_invoice returns, which the cancel case uses as the invoice id.
    std::int64_t visit(std::int64_t vehicle, std::int64_t days, std::int64_t odometer, json items) {
        return save_invoice(
            sale(items, {{"vehicleId", vehicle}, {"odometer", odometer}, {"at", days_ago(days)}, {"partyId", owner}}));
    }
    // The invoice line with the largest id, which the "a reminder closed" case closes.
    std::int64_t newest_item() { return count("SELECT max(id) FROM invoice_items"); }

    // Zero until the constructor fills them with the ids the shop handed back.
    std::int64_t owner = 0, car = 0, van = 0, oil = 0, filter = 0, first_visit = 0, last_visit = 0;
    std::string backup;  // a backup's path, for the restore
};

// What a program that has kept nothing answers: a second program over the same files and sample flag.
struct FreshProgram {
    // The shell is declared before the app, so it is built first, as app(shell) needs. This app is
    // separate from shop.app and gets only the database, so nothing shop.app has kept can reach
    // its answers.
    explicit FreshProgram(SalesShop& shop) : app(shell) { app.publish_database(shop.database()); }
    std::string call(const std::string& name) {
        struct Channel : ReplyChannel {
            // An error becomes text with an "error: " prefix rather than an exception, so a failed
            // call shows up as an unequal answer in the comparison.
            void resolve(Reply reply) override { promise.set_value(reply.take_json_text()); }
            void reject(std::string error) override { promise.set_value("error: " + error); }
            std::promise<std::string> promise;
        };
        auto channel = std::make_shared<Channel>();
        auto answer = channel->promise.get_future();
        // get() below blocks until the channel is resolved or rejected, so the dispatch must have
        // accepted the call.
        EXPECT_TRUE(dispatch_command(app, CommandCall{name, "{}", channel}));
        return answer.get();
    }
    testing::FakeShell shell;
    App app;
};

// The reminders as the computation writes them, straight from the file at this moment's clock.
std::string reminders_computed_now(SalesShop& shop) {
    // Goes around the command and anything kept, computing at the clock of this moment, so it is
    // the reference the kept reminders must match.
    Connection conn = open_active_connection(shop.database());
    const ServiceDues dues = compute_service_dues(conn, std::nullopt, now_unix_seconds());
    JsonText out;
    write_service_dues(out, dues);
    return out.take();
}

std::string answer(SalesShop& shop, const std::string& name) {
    const Outcome outcome = shop.call(name);
    // A failed call fails the test but still returns its text, so the comparisons after it still
    // run.
    EXPECT_TRUE(outcome.ok) << name << ": " << outcome.error;
    return outcome.json;
}

// Writes through SQLite's C interface on a connection of its own, as another program would.
void write_with_c_interface(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Waits up to a minute for a lock the program may hold, instead of failing at once with a busy
    // error.
    sqlite3_busy_timeout(db, 60'000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it. The handle is closed before the
    // assertion, because a failing ASSERT returns early and would otherwise leave the connection
    // open.
    const std::string text = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Bit flags, so one change can name several lists and the lists seen to change can be ORed
// together; kBoth is reminders and products.
enum Moves {
    kReminders = 1,
    kProducts = 2,
    kVehicles = 4,
    kParties = 8,
    kAccounts = 16,
    kBoth = kReminders | kProducts,
};

struct KeptList {
    const char* command;
    Moves moves;
};

// Order matters: index 0 must be the reminders (the before[0] check relies on it), and the first
// five page lists below use the same commands in the same order, so index i maps to
// kKeptLists[i].moves.
const KeptList kKeptLists[] = {{"list_service_dues", kReminders},
                               {"list_products", kProducts},
                               {"list_vehicles", kVehicles},
                               {"list_parties", kParties},
                               {"list_accounts", kAccounts}};

struct ChangeCase {
    const char* name;
    Moves moves;  // which lists the change must move
    std::function<void(Workshop&)> change;
    // Runs on the new Workshop before any list is first asked for, so whatever it creates is part
    // of what gets kept.
    std::function<void(Workshop&)> before = nullptr;  // run before the lists are first kept
};

// Each change names the lists it must move. A list may also change without being named, because
// the test only requires every named list to move.
const ChangeCase kChanges[] = {
    {"an invoice saved", Moves(kBoth | kVehicles),
     [](Workshop& s) { s.visit(s.van, 1, 51'000, {product_line(s.oil, 1000, 100, {{"nextOdometer", 56'000}})}); }},
    {"an invoice cancelled", kBoth, [](Workshop& s) { s.ok("cancel_invoice", {{"id", s.first_visit}}); }},
    {"a vehicle edited", kReminders,
     [](Workshop& s) {
         // Changes plate and model but keeps the owner, so the vehicles list is not among those
         // that must move.
         s.ok("save_vehicle", {{"input", {{"id", s.car}, {"plate", "77 د 111"}, {"model", "پراید"}, {"partyId", s.owner}}}});
     }},
    {"a vehicle deleted", Moves(kReminders | kVehicles), [](Workshop& s) { s.ok("delete_vehicle", {{"id", s.van}}); }},
    {"a reminder closed", kReminders, [](Workshop& s) { s.ok("close_service_reminder", {{"itemId", s.newest_item()}}); }},
    {"an owner renamed", Moves(kVehicles | kParties | kReminders),
     [](Workshop& s) { s.ok("save_party", {{"input", {{"id", s.owner}, {"name", "مالک تازه"}, {"kind", "customer"}}}}); }},
    {"a receipt from the owner", Moves(kParties | kAccounts),
     [](Workshop& s) {
         s.ok("save_transaction", {{"input", {{"kind", "receipt"}, {"at", days_ago(1)}, {"amount", 70}, {"accountId", 1},
                                              {"partyId", s.owner}, {"paid", true}}}});
     }},
    {"money moved between accounts", kAccounts,
     [](Workshop& s) {
         s.ok("save_transaction", {{"input", {{"kind", "transfer"}, {"at", days_ago(1)}, {"amount", 40}, {"accountId", 1},
                                              {"toAccountId", 2}, {"paid", true}}}});
     }},
    {"an account opened", kAccounts,
     [](Workshop& s) { s.ok("save_account", {{"input", {{"name", "بانک ملت"}, {"kind", "bank"}, {"openingBalance", 500}}}}); }},
    {"a product's stock counted", kProducts,
     [](Workshop& s) { s.ok("adjust_product_stock", {{"productId", s.filter}, {"stock", 4500}, {"note", "شمارش"}}); }},
    {"a product renamed", kProducts,
     [](Workshop& s) { s.ok("save_product", {{"input", {{"id", s.oil}, {"name", "روغن موتور"}, {"serviceName", "تعویض روغن"}}}}); }},
    {"the records reset", kBoth, [](Workshop& s) { s.ok("reset_database", json::object()); }},
    {"a backup restored", kBoth, [](Workshop& s) { s.ok("restore_backup", {{"source", s.backup}}); },
     [](Workshop& s) {
         // The backup is taken before the visit at 13,000, so the restore brings back a file
         // without that invoice, and the lists must drop it.
         testing::store_backup_destination(s, (s.folder() / "backups").string());
         s.backup = s.ok("run_backup_now", json::object())["destination"].get<std::string>();
         s.visit(s.car, 2, 13'000, {product_line(s.filter, 1000, 50, {{"nextOdometer", 20'000}})});
     }},
    {"the sample shop opened", kBoth, [](Workshop& s) { s.ok("open_sample", {{"fresh", true}}); }},
    {"the sample shop left", kBoth, [](Workshop& s) { s.ok("leave_sample", json::object()); },
     [](Workshop& s) { s.ok("open_sample", {{"fresh", true}}); }},
    {"a plate written by the sqlite3 program", Moves(kReminders | kVehicles),
     [](Workshop& s) {
         // A separate sqlite3 process writes the file, so the program has no commit of its own to
         // follow.
         testing::sqlite3_cli(s.database().main_file(), "UPDATE vehicles SET plate='11 الف 111' WHERE id=" + std::to_string(s.car));
     }},
    {"a reminder closed by the sqlite3 program", kReminders,
     [](Workshop& s) {
         // Closes every reminder in the file at once.
         testing::sqlite3_cli(s.database().main_file(), "UPDATE invoice_items SET reminder_closed_at=1 WHERE next_odometer IS NOT NULL");
     }},
    {"a stock movement written through SQLite's C interface", kProducts,
     [](Workshop& s) { write_with_c_interface(s.database().main_file(), "UPDATE stock_movements SET quantity=quantity+7"); }},
    {"an odometer written through SQLite's C interface", Moves(kReminders | kVehicles),
     [](Workshop& s) { write_with_c_interface(s.database().main_file(), "UPDATE invoices SET odometer=odometer+1000 WHERE odometer IS NOT NULL"); }},
};

// For every change, on a fresh shop: keep each list, apply the change, then require that each kept
// answer equals a second program's answer, stays the same when asked again, and moves where the
// change names it.
TEST(KeptAnswers, FromMemoryTheSameAsAFreshComputationAfterEveryKindOfChange) {
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.name);
        Workshop shop;
        if (c.before) c.before(shop);
        std::vector<std::string> before;
        for (const KeptList& list : kKeptLists) before.push_back(answer(shop, list.command));
        // Reminders must not start empty, or a change that removes or edits them could not be seen
        // to move the list.
        ASSERT_NE(before[0], "[]");

        c.change(shop);

        // The reminders are also compared against the raw computation at this clock, not only
        // against another program.
        EXPECT_EQ(answer(shop, "list_service_dues"), reminders_computed_now(shop));
        // Built after the change, so it reads the changed file from scratch.
        FreshProgram fresh(shop);
        int moved = 0;
        for (std::size_t i = 0; i < std::size(kKeptLists); ++i) {
            const KeptList& list = kKeptLists[i];
            SCOPED_TRACE(list.command);
            const std::string after = answer(shop, list.command);
            EXPECT_EQ(after, fresh.call(list.command));
            if (after != before[i]) moved |= list.moves;
            // And asked again with nothing changed: the same answer.
            EXPECT_EQ(answer(shop, list.command), after);
        }
        // Every list the change names must be among those whose text changed.
        EXPECT_EQ(moved & c.moves, c.moves) << "a list did not follow the change";
    }
}

TEST(KeptAnswers, ReadWholeOnceThenPatchedAfterTheProgramsCommitsAndReadAgainAfterAnotherPrograms) {
    Workshop shop;
    KeptAnswers& kept = shop.app.kept_answers();
    const std::string reminders = answer(shop, "list_service_dues");
    const std::string products = answer(shop, "list_products");
    // A build is one whole read from the file and a patch is one update of a kept list; the first
    // answer of each list costs exactly one build.
    ASSERT_EQ(kept.service_dues.kept_builds(), 1u);
    ASSERT_EQ(kept.products.kept_builds(), 1u);
    const std::string vehicles = answer(shop, "list_vehicles");
    ASSERT_EQ(kept.vehicles.kept_builds(), 1u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(answer(shop, "list_vehicles"), vehicles);
        EXPECT_EQ(answer(shop, "list_service_dues"), reminders);
        EXPECT_EQ(answer(shop, "list_products"), products);
    }
    EXPECT_EQ(kept.service_dues.kept_builds(), 1u) << "nothing changed, so nothing is read again";
    EXPECT_EQ(kept.products.kept_builds(), 1u);
    EXPECT_EQ(kept.vehicles.kept_builds(), 1u);
    EXPECT_EQ(kept.products.kept_patches(), 0u);

    // A commit of the program's own is followed by the rows it touched alone.
    shop.ok("save_party", {{"input", {{"name", "رضا"}, {"kind", "customer"}}}});
    EXPECT_EQ(answer(shop, "list_service_dues"), reminders);
    EXPECT_EQ(answer(shop, "list_products"), products);
    EXPECT_EQ(kept.service_dues.kept_builds(), 1u);
    EXPECT_EQ(kept.products.kept_builds(), 1u);
    EXPECT_EQ(kept.products.kept_patches(), 1u);

    // A commit of another program's cannot be related: read whole again.
    write_with_c_interface(shop.database().main_file(), "UPDATE products SET name=name||'!' WHERE id=1");
    EXPECT_NE(answer(shop, "list_products"), products);
    EXPECT_EQ(answer(shop, "list_service_dues"), reminders);
    EXPECT_EQ(kept.service_dues.kept_builds(), 2u);
    EXPECT_EQ(kept.products.kept_builds(), 2u);

    // The sample shop is read afresh every time and leaves nothing kept.
    shop.ok("open_sample", {{"fresh", true}});
    answer(shop, "list_service_dues");
    answer(shop, "list_service_dues");
    EXPECT_EQ(kept.service_dues.kept_builds(), 2u);
}

TEST(KeptAnswers, CallsAtOnceReadTheFileOnceAndAgreeByteForByte) {
    Workshop shop;
    answer(shop, "list_service_dues");
    // The visit leaves a pending change to the kept reminders, which the concurrent calls below
    // meet all at once.
    shop.visit(shop.van, 1, 52'000, {hand_line("تعویض لنت", 1000, 80, {{"nextOdometer", 70'000}})});
    const std::uint64_t builds = shop.app.kept_answers().service_dues.kept_builds();
    const std::uint64_t patches = shop.app.kept_answers().service_dues.kept_patches();

    std::vector<std::future<Outcome>> calls;
    // Twelve calls in flight together, products at even positions and reminders at odd ones.
    for (int i = 0; i < 12; ++i) calls.push_back(shop.start(i % 2 ? "list_service_dues" : "list_products", "{}"));
    std::vector<std::string> replies;
    for (auto& call : calls) replies.push_back(call.get().json);

    FreshProgram fresh(shop);
    const std::string reminders = fresh.call("list_service_dues"), products = fresh.call("list_products");
    // Every reply must equal the fresh answer for its kind: odd positions the reminders, even the
    // products.
    for (std::size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i], i % 2 ? reminders : products) << i;
    EXPECT_EQ(shop.app.kept_answers().service_dues.kept_builds(), builds);
    // One patch in total shows the concurrent callers shared a single update, and no whole read
    // happened.
    EXPECT_EQ(shop.app.kept_answers().service_dues.kept_patches(), patches + 1) << "patched once for every call";
}

TEST(KeptAnswers, TheEstimateFollowsTheClockFromMemory) {
    Workshop shop;
    answer(shop, "list_service_dues");
    Connection conn = open_active_connection(shop.database());
    // The reminders are gathered once, and the kept copy estimates each "now" itself, including
    // the extremes INT64_MIN and INT64_MAX and a clock 400 days ahead; every reply must match a
    // fresh computation at that clock.
    const KeptServiceDues kept(gather_service_dues(conn, std::nullopt));
    for (const std::int64_t now : {INT64_MIN, std::int64_t{0}, days_ago(30), days_ago(0), days_ago(-400), INT64_MAX}) {
        JsonText out;
        const ServiceDues computed = compute_service_dues(conn, std::nullopt, now);
        write_service_dues(out, computed);
        EXPECT_EQ(kept.reply_with(kept.estimates_at(now)), out.text()) << now;
    }
}

// The lists the page keeps, each as the page asks for it.
struct PageList {
    const char* command;
    const char* args;
};

// The first five match kKeptLists command for command and in order. The two due lists take a fixed
// `until`, so each call asks for the same list.
const PageList kPageLists[] = {{"list_service_dues", "{}"},        {"list_products", "{}"},
                               {"list_vehicles", "{}"},            {"list_parties", "{}"},
                               {"list_accounts", "{}"},            {"list_categories", "{}"},
                               {"list_due_expenses", R"({"until":4102444800})"},
                               {"list_due_cheques", R"({"until":4102444800})"}};

// What a page holding version `held` of a list is sent, beside the reply's own text.
struct PageAnswer {
    ListAnswer answer;
    std::string text;  // the whole reply, as a caller naming no version receives it
};

PageAnswer ask_holding(SalesShop& shop, const PageList& list, ListVersion held) {
    struct Channel : ReplyChannel {
        explicit Channel(ListVersion held) : held(held) {}
        void resolve(Reply reply) override {
            PageAnswer out;
            // A reply carrying no versions leaves the answer default-built, and then only its text
            // is checked.
            if (reply.versions) out.answer = reply.versions->answer(reply, held);
            out.text = reply.take_json_text();
            promise.set_value(std::move(out));
        }
        // On an error the answer stays default-built, and the text carries the message, which
        // fails the text comparisons.
        void reject(std::string error) override { promise.set_value({{}, "error: " + error}); }
        ListVersion held;
        std::promise<PageAnswer> promise;
    };
    auto channel = std::make_shared<Channel>(held);
    auto answer = channel->promise.get_future();
    EXPECT_TRUE(dispatch_command(shop.app, CommandCall{list.command, list.args, channel}));
    return answer.get();
}

// The list a page builds from the one it holds and the changes it is sent, written out again.
std::string applied(const std::string& held_text, const ListAnswer& answer) {
    // The steps come in pairs (start, count). A start of zero or more copies count held records
    // from that index, and a negative start takes the next count records from those sent. For
    // example, held [1,2,3,4], steps {0,2,-1,1,3,1} and sent [7] give 1,2 then 7 then 4.
    const auto held = ordered_json::parse(held_text);
    const auto sent = ordered_json::parse(answer.rows);
    ordered_json made = ordered_json::array();
    std::size_t next_sent = 0;
    // i + 1 < size keeps a lone trailing step from being read as a pair.
    for (std::size_t i = 0; i + 1 < answer.steps.size(); i += 2) {
        const std::int64_t start = answer.steps[i];
        for (std::int64_t k = 0; k < answer.steps[i + 1]; ++k) made.push_back(start < 0 ? sent.at(next_sent++) : held.at(start + k));
    }
    // A record sent but never placed would mean the steps and the rows disagree.
    EXPECT_EQ(next_sent, sent.size()) << "every record sent has its place";
    return made.dump();
}

// More of everything, so that one change is a small part of each list.
void add_neighbours(Workshop& shop) {
    // Twelve neighbours, i from 10 to 21, each with a party, product, vehicle and one sale dated
    // 40 to 51 days back, at odometer 80,010 to 80,021 with its reminder at 90,010 to 90,021.
    for (int i = 10; i < 22; ++i) {
        const std::string n = std::to_string(i);
        const std::int64_t party = shop.add_party("همسایه " + n);
        shop.add_product({{"name", "کالای " + n}, {"salePrice", 10 + i}});
        const std::int64_t vehicle = shop.add_vehicle(n + " د " + n + "5", {{"model", "سمند"}, {"partyId", party}});
        shop.save_invoice(sale({hand_line("بازدید " + n, 1000, 10, {{"nextOdometer", 90'000 + i}})},
                               {{"vehicleId", vehicle}, {"odometer", 80'000 + i}, {"at", days_ago(30 + i)}, {"partyId", party}}));
    }
}

// Where a small change must reach the page as changes, not as the whole list.
const std::pair<const char*, Moves> kSentAsChanges[] = {{"an invoice saved", Moves(kBoth | kVehicles)},
                                                        {"a vehicle edited", kReminders},
                                                        {"an owner renamed", Moves(kVehicles | kParties)},
                                                        {"a product renamed", kProducts}};

// For every change, each page list is first fetched whole with a nonzero version, and asking again
// with that version must be unchanged. After the change, each answer must rebuild the new text
// exactly from the held one, or be the whole list.
TEST(ListVersions, APageHoldingAnOlderListIsSentWhatMakesTheNewOneByteForByte) {
    using Kind = ListAnswer::Kind;
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.name);
        Workshop shop;
        add_neighbours(shop);
        if (c.before) c.before(shop);
        std::vector<PageAnswer> held;
        for (const PageList& list : kPageLists) {
            held.push_back(ask_holding(shop, list, 0));
            EXPECT_EQ(held.back().answer.kind, Kind::whole) << list.command;
            EXPECT_NE(held.back().answer.version, 0u) << list.command;
            const PageAnswer again = ask_holding(shop, list, held.back().answer.version);
            EXPECT_EQ(again.answer.kind, Kind::unchanged) << list.command;
        }

        c.change(shop);

        int moved = 0, sent_as_changes = 0;
        int must_send_changes = 0;
        for (const auto& [name, lists] : kSentAsChanges) {
            if (std::string_view(name) == c.name) must_send_changes = lists;
        }
        for (std::size_t i = 0; i < std::size(kPageLists); ++i) {
            const PageList& list = kPageLists[i];
            SCOPED_TRACE(list.command);
            const PageAnswer now = ask_holding(shop, list, held[i].answer.version);
            EXPECT_EQ(now.text, shop.call(list.command, std::string(list.args)).json) << "a caller naming no version gets the whole";
            // Parsed and dumped again, so it compares with applied(), which dumps the same way,
            // whatever the reply's spacing.
            const std::string expected = ordered_json::parse(now.text).dump();
            switch (now.answer.kind) {
                case Kind::unchanged:
                    EXPECT_EQ(now.text, held[i].text);
                    EXPECT_EQ(now.answer.version, held[i].answer.version);
                    break;
                case Kind::changes:
                    // Only the five kept lists have a Moves flag; the page-only lists are checked
                    // for their bytes but count toward no flag.
                    if (i < std::size(kKeptLists)) sent_as_changes |= kKeptLists[i].moves;
                    EXPECT_EQ(applied(held[i].text, now.answer), expected);
                    break;
                case Kind::whole:
                    break;
            }
            // Changed text must come with a new version and must never be reported as unchanged.
            if (now.text != held[i].text) {
                if (i < std::size(kKeptLists)) moved |= kKeptLists[i].moves;
                EXPECT_NE(now.answer.kind, Kind::unchanged);
                EXPECT_NE(now.answer.version, held[i].answer.version);
            }
            // Holding the new version, nothing more is sent; a version never handed out gets the whole.
            EXPECT_EQ(ask_holding(shop, list, now.answer.version).answer.kind, Kind::unchanged);
            EXPECT_EQ(ask_holding(shop, list, now.answer.version + 1000).answer.kind, Kind::whole);
        }
        EXPECT_EQ(moved & c.moves, c.moves) << "a list did not follow the change";
        EXPECT_EQ(sent_as_changes & must_send_changes, must_send_changes) << "a small change is sent as changes";
    }
}

TEST(ListVersions, AVersionOlderThanTheKeptContentsGetsTheWholeList) {
    Workshop shop;
    // Twenty parties beforehand, so each later save adds one row to a long list.
    for (int i = 0; i < 20; ++i) shop.add_party("مشتری قدیمی " + std::to_string(i));
    const PageList& parties = kPageLists[3];
    const PageAnswer first = ask_holding(shop, parties, 0);
    std::vector<ListVersion> versions{first.answer.version};
    // kKeptContents saves make kKeptContents + 1 versions. The first is then older than every
    // content still kept, so it gets the whole list. From the second, the rows saved after it
    // (kKeptContents − 1 of them) are sent as changes.
    for (std::size_t i = 0; i < ListVersions::kKeptContents; ++i) {
        shop.ok("save_party", {{"input", {{"name", "مشتری " + std::to_string(i)}, {"kind", "customer"}}}});
        versions.push_back(ask_holding(shop, parties, versions.back()).answer.version);
    }
    EXPECT_EQ(ask_holding(shop, parties, versions.front()).answer.kind, ListAnswer::Kind::whole);
    const PageAnswer from_second = ask_holding(shop, parties, versions[1]);
    EXPECT_EQ(from_second.answer.kind, ListAnswer::Kind::changes);
    EXPECT_EQ(ordered_json::parse(from_second.answer.rows).size(), ListVersions::kKeptContents - 1);
}

TEST(ListVersions, AListBackToAnEarlierContentGetsThatContentsVersion) {
    Workshop shop;
    const PageList& accounts = kPageLists[4];
    const PageAnswer first = ask_holding(shop, accounts, 0);
    // Adding the account and then deleting it leaves the list as it first was, so the first
    // version counts as current again.
    const std::int64_t id = shop.ok("save_account", {{"input", {{"name", "صندوق دوم"}, {"kind", "cash"}}}}).get<std::int64_t>();
    EXPECT_NE(ask_holding(shop, accounts, first.answer.version).answer.kind, ListAnswer::Kind::unchanged);
    shop.ok("delete_account", {{"id", id}});
    EXPECT_EQ(ask_holding(shop, accounts, first.answer.version).answer.kind, ListAnswer::Kind::unchanged);
}

// The sent indices are positions in `now`. With "one moved to the end", held [1,2,3,4] and now
// [2,3,4,1] take three held records from index 1 and then one from index 0, and nothing is sent.
// With "equal records", a held record is taken once for each equal record in `now`.
TEST(ListVersions, StepsTakeHeldRecordsInRunsWhereverTheyMoved) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> held, now;
        ListSteps steps;
        std::vector<std::size_t> sent;
    };
    const Case cases[] = {
        {"nothing changed", {1, 2, 3}, {1, 2, 3}, {0, 3}, {}},
        {"one added in front", {1, 2, 3}, {9, 1, 2, 3}, {-1, 1, 0, 3}, {0}},
        {"one changed in the middle", {1, 2, 3, 4}, {1, 2, 7, 4}, {0, 2, -1, 1, 3, 1}, {2}},
        {"one removed", {1, 2, 3, 4}, {1, 2, 4}, {0, 2, 3, 1}, {}},
        {"one moved to the end", {1, 2, 3, 4}, {2, 3, 4, 1}, {1, 3, 0, 1}, {}},
        {"all new", {1, 2}, {5, 6}, {-1, 2}, {0, 1}},
        {"emptied", {1, 2}, {}, {}, {}},
        {"equal records", {5, 5, 6}, {5, 5, 5}, {0, 1, 0, 1, 0, 1}, {}},
    };
    for (const Case& c : cases) {
        const ListChanges changes = changes_between(c.held, c.now);
        EXPECT_EQ(changes.steps, c.steps) << c.name;
        EXPECT_EQ(changes.sent, c.sent) << c.name;
    }
}

TEST(ListVersions, TheHeldVersionIsReadFromDigitsOnly) {
    // Only a full run of decimal digits that fits 64 bits counts. Signs, spaces, exponents, stray
    // letters, the empty text and one past UINT64_MAX all read as 0, the version that gets the
    // whole list.
    const std::pair<const char*, ListVersion> cases[] = {{"17", 17},  {"0", 0},    {"", 0},   {"-3", 0},
                                                         {"12a", 0},  {" 12", 0},  {"1e3", 0}, {"18446744073709551616", 0},
                                                         {"18446744073709551615", UINT64_MAX}};
    for (const auto& [text, version] : cases) EXPECT_EQ(held_version(text), version) << text;
}

// A record of the model list below: its group, its place (by `a`, then its group) and a text that changes
// with its version.
KeptRecordPtr model_record(std::int64_t group, std::int64_t a, int version) {
    // The key orders records by `a` and then by group. The first basis value is the version, which
    // the patch test checks through basis(i)[0].
    const std::string text = R"({"id":)" + std::to_string(group) + R"(,"a":)" + std::to_string(a) + R"(,"v":)" + std::to_string(version) + "}";
    return kept_record({.group = group, .key = {.a = a, .b = group}, .text = text, .basis = {version, 0, 0}});
}

// The model list built afresh from `model` (group -> its place and version), cut at `limit` when it has one.
KeptRecords model_list(const std::map<std::int64_t, std::pair<std::int64_t, int>>& model, std::optional<std::size_t> limit) {
    // Sorted by (a, group), the same order as the record key. The limit cuts the list and is
    // passed on, so the records know they are a cut list.
    std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, KeptRecordPtr>> sorted;
    for (const auto& [group, row] : model) sorted.push_back({{row.first, group}, model_record(group, row.first, row.second)});
    std::sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<KeptRecordPtr> records;
    for (auto& [key, record] : sorted) {
        if (limit && records.size() == *limit) break;
        records.push_back(std::move(record));
    }
    return KeptRecords(std::move(records), limit);
}

// A long run of patches, past the points where the records replaced are let go (the list compacted):
// each patched list reads as the same list built afresh, and a content kept from long before still
// reads as it did.
TEST(KeptRecords, ManyPatchesReadAsTheListBuiltAfreshAndOlderContentsStayWhole) {
    // A fixed seed, so every run draws the same patches.
    std::mt19937 random(64);
    std::map<std::int64_t, std::pair<std::int64_t, int>> model;  // group -> (a, version)
    const auto built_afresh = [&] { return model_list(model, std::nullopt); };
    for (std::int64_t group = 1; group <= 40; ++group) model[group] = {static_cast<std::int64_t>(random() % 10), 0};
    auto kept = std::make_shared<const KeptRecords>(built_afresh());
    std::shared_ptr<const KeptRecords> early;
    std::string early_text;
    for (int patch = 1; patch <= 400; ++patch) {
        std::set<std::int64_t> groups;
        std::vector<KeptRecordPtr> read;
        // One to three groups per patch, drawn from 1 to 60, so some were never there. A group
        // drawn twice counts once, and about one in four is removed instead of read.
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
            const std::int64_t group = 1 + static_cast<std::int64_t>(random() % 60);
            if (!groups.insert(group).second) continue;
            if (random() % 4 == 0) {
                model.erase(group);  // gone, or never there
                continue;
            }
            model[group] = {static_cast<std::int64_t>(random() % 10), patch};
            read.push_back(model_record(group, model[group].first, patch));
        }
        // Gets the groups touched and the records read for them. The outer optional must be
        // present in this unlimited list. An empty inner pointer keeps the current list as it is.
        auto patched = kept->patched(groups, std::move(read));
        ASSERT_TRUE(patched.has_value()) << "patch " << patch;
        if (*patched) kept = *patched;
        ASSERT_EQ(*kept->text(), *built_afresh().text()) << "patch " << patch;
        // Each record's first basis value must be the version the model holds for its group.
        for (std::size_t i = 0; i < kept->size(); ++i) ASSERT_EQ(kept->basis(i)[0], model[(*kept)[i].group()].second);
        // The list after patch 50 is held. After 350 more patches, its text must still be what it
        // was, so patching never changes a list already handed out.
        if (patch == 50) {
            early = kept;
            early_text = *early->text();
        }
    }
    EXPECT_EQ(*early->text(), early_text);
}

// A list kept to its first 12 records of up to 60: after each patch it is the list built afresh and cut
// at the limit, or it says it cannot be patched and is built afresh. Records that move past the last
// one kept, and ones added after it, meet the rows the list never held.
TEST(KeptRecords, AListAtItsLimitPatchedIsTheListBuiltAfreshOrReadWhole) {
    // 30 groups placed 0 to 39, kept to their first 12. Each patch touches one group from 1 to 40,
    // and one in five is removed.
    constexpr std::size_t kLimit = 12;
    std::mt19937 random(12);
    std::map<std::int64_t, std::pair<std::int64_t, int>> model;  // group -> (a, version)
    const auto built_afresh = [&] { return model_list(model, kLimit); };
    for (std::int64_t group = 1; group <= 30; ++group) model[group] = {static_cast<std::int64_t>(random() % 40), 0};
    auto kept = std::make_shared<const KeptRecords>(built_afresh());
    int patched_count = 0, read_whole = 0;
    for (int patch = 1; patch <= 2000; ++patch) {
        std::set<std::int64_t> groups;
        std::vector<KeptRecordPtr> read;
        const std::int64_t group = 1 + static_cast<std::int64_t>(random() % 40);
        groups.insert(group);
        if (random() % 5 == 0) {
            model.erase(group);
        } else {
            model[group] = {static_cast<std::int64_t>(random() % 40), patch};
            read.push_back(model_record(group, model[group].first, patch));
        }
        auto patched = kept->patched(groups, std::move(read));
        // An empty optional means the list cannot be patched, so it is built afresh, as the
        // program would read it whole.
        if (!patched) {
            ++read_whole;
            kept = std::make_shared<const KeptRecords>(built_afresh());
            continue;
        }
        ++patched_count;
        if (*patched) kept = *patched;
        ASSERT_EQ(*kept->text(), *built_afresh().text()) << "patch " << patch << " of group " << group;
    }
    // Most of the 2,000 patches must work in place, yet at least one must need a whole read.
    EXPECT_GT(patched_count, 1000);
    EXPECT_GT(read_whole, 0);
}

}  // namespace
}  // namespace kilomark
