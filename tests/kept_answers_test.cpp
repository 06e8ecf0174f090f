// The reminders and the lookup lists (products, vehicles, parties, accounts) kept in memory: an answer
// from memory is always the answer a program that keeps nothing gives at the same moment, whatever
// changed the file and whoever changed it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <future>
#include <vector>

#include "clock.h"
#include "commands/workshop/kept_service_dues.h"
#include "commands/workshop/service_dues.h"
#include "sales_fixture.h"
#include "shop_steps.h"
#include "sqlite_cli.h"

namespace kilomark {
namespace {

using nlohmann::json;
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
    static const std::int64_t start = now_unix_seconds();
    return start - days * kDay - kDay / 2;
}

// A shop with two owners' vehicles, open reminders on hand lines and on products that share a service
// name, and counted stock.
struct Workshop : SalesShop {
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

    std::int64_t visit(std::int64_t vehicle, std::int64_t days, std::int64_t odometer, json items) {
        return save_invoice(
            sale(items, {{"vehicleId", vehicle}, {"odometer", odometer}, {"at", days_ago(days)}, {"partyId", owner}}));
    }
    std::int64_t newest_item() { return count("SELECT max(id) FROM invoice_items"); }

    std::int64_t owner = 0, car = 0, van = 0, oil = 0, filter = 0, first_visit = 0, last_visit = 0;
    std::string backup;  // a backup's path, for the restore
};

// What a program that has kept nothing answers: a second program over the same files and sample flag.
struct FreshProgram {
    explicit FreshProgram(SalesShop& shop) : app(shell) { app.publish_database(shop.database()); }
    std::string call(const std::string& name) {
        struct Channel : ReplyChannel {
            void resolve(Reply reply) override { promise.set_value(reply.take_json_text()); }
            void reject(std::string error) override { promise.set_value("error: " + error); }
            std::promise<std::string> promise;
        };
        auto channel = std::make_shared<Channel>();
        auto answer = channel->promise.get_future();
        EXPECT_TRUE(dispatch_command(app, CommandCall{name, "{}", channel}));
        return answer.get();
    }
    testing::FakeShell shell;
    App app;
};

// The reminders as the computation writes them, straight from the file at this moment's clock.
std::string reminders_computed_now(SalesShop& shop) {
    Connection conn = open_active_connection(shop.database());
    const ServiceDues dues = compute_service_dues(conn, std::nullopt, now_unix_seconds());
    JsonText out;
    write_service_dues(out, dues);
    return out.take();
}

std::string answer(SalesShop& shop, const std::string& name) {
    const Outcome outcome = shop.call(name);
    EXPECT_TRUE(outcome.ok) << name << ": " << outcome.error;
    return outcome.json;
}

// Writes through SQLite's C interface on a connection of its own, as another program would.
void write_with_c_interface(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, 60'000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string text = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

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

const KeptList kKeptLists[] = {{"list_service_dues", kReminders},
                               {"list_products", kProducts},
                               {"list_vehicles", kVehicles},
                               {"list_parties", kParties},
                               {"list_accounts", kAccounts}};

struct ChangeCase {
    const char* name;
    Moves moves;  // which lists the change must move
    std::function<void(Workshop&)> change;
    std::function<void(Workshop&)> before = nullptr;  // run before the lists are first kept
};

const ChangeCase kChanges[] = {
    {"an invoice saved", Moves(kBoth | kVehicles),
     [](Workshop& s) { s.visit(s.van, 1, 51'000, {product_line(s.oil, 1000, 100, {{"nextOdometer", 56'000}})}); }},
    {"an invoice cancelled", kBoth, [](Workshop& s) { s.ok("cancel_invoice", {{"id", s.first_visit}}); }},
    {"a vehicle edited", kReminders,
     [](Workshop& s) {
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
    {"an account opened", kAccounts,
     [](Workshop& s) { s.ok("save_account", {{"input", {{"name", "بانک ملت"}, {"kind", "bank"}, {"openingBalance", 500}}}}); }},
    {"a product's stock counted", kProducts,
     [](Workshop& s) { s.ok("adjust_product_stock", {{"productId", s.filter}, {"stock", 4500}, {"note", "شمارش"}}); }},
    {"a product renamed", kProducts,
     [](Workshop& s) { s.ok("save_product", {{"input", {{"id", s.oil}, {"name", "روغن موتور"}, {"serviceName", "تعویض روغن"}}}}); }},
    {"the records reset", kBoth, [](Workshop& s) { s.ok("reset_database", json::object()); }},
    {"a backup restored", kBoth, [](Workshop& s) { s.ok("restore_backup", {{"source", s.backup}}); },
     [](Workshop& s) {
         testing::store_backup_destination(s, (s.folder() / "backups").string());
         s.backup = s.ok("run_backup_now", json::object())["destination"].get<std::string>();
         s.visit(s.car, 2, 13'000, {product_line(s.filter, 1000, 50, {{"nextOdometer", 20'000}})});
     }},
    {"the sample shop opened", kBoth, [](Workshop& s) { s.ok("open_sample", {{"fresh", true}}); }},
    {"the sample shop left", kBoth, [](Workshop& s) { s.ok("leave_sample", json::object()); },
     [](Workshop& s) { s.ok("open_sample", {{"fresh", true}}); }},
    {"a plate written by the sqlite3 program", Moves(kReminders | kVehicles),
     [](Workshop& s) {
         testing::sqlite3_cli(s.database().main_file(), "UPDATE vehicles SET plate='11 الف 111' WHERE id=" + std::to_string(s.car));
     }},
    {"a reminder closed by the sqlite3 program", kReminders,
     [](Workshop& s) {
         testing::sqlite3_cli(s.database().main_file(), "UPDATE invoice_items SET reminder_closed_at=1 WHERE next_odometer IS NOT NULL");
     }},
    {"a stock movement written through SQLite's C interface", kProducts,
     [](Workshop& s) { write_with_c_interface(s.database().main_file(), "UPDATE stock_movements SET quantity=quantity+7"); }},
    {"an odometer written through SQLite's C interface", Moves(kReminders | kVehicles),
     [](Workshop& s) { write_with_c_interface(s.database().main_file(), "UPDATE invoices SET odometer=odometer+1000 WHERE odometer IS NOT NULL"); }},
};

TEST(KeptAnswers, FromMemoryTheSameAsAFreshComputationAfterEveryKindOfChange) {
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.name);
        Workshop shop;
        if (c.before) c.before(shop);
        std::vector<std::string> before;
        for (const KeptList& list : kKeptLists) before.push_back(answer(shop, list.command));
        ASSERT_NE(before[0], "[]");

        c.change(shop);

        EXPECT_EQ(answer(shop, "list_service_dues"), reminders_computed_now(shop));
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
        EXPECT_EQ(moved & c.moves, c.moves) << "a list did not follow the change";
    }
}

TEST(KeptAnswers, ReadOnceWhileNothingChangesAndAgainAfterAnyCommit) {
    Workshop shop;
    KeptAnswers& kept = shop.app.kept_answers();
    const std::string reminders = answer(shop, "list_service_dues");
    const std::string products = answer(shop, "list_products");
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

    // Any commit counts, even one that leaves the lists as they were.
    shop.ok("save_party", {{"input", {{"name", "رضا"}, {"kind", "customer"}}}});
    EXPECT_EQ(answer(shop, "list_service_dues"), reminders);
    EXPECT_EQ(answer(shop, "list_products"), products);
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
    shop.visit(shop.van, 1, 52'000, {hand_line("تعویض لنت", 1000, 80, {{"nextOdometer", 70'000}})});
    const std::uint64_t builds = shop.app.kept_answers().service_dues.kept_builds();

    std::vector<std::future<Outcome>> calls;
    for (int i = 0; i < 12; ++i) calls.push_back(shop.start(i % 2 ? "list_service_dues" : "list_products", "{}"));
    std::vector<std::string> replies;
    for (auto& call : calls) replies.push_back(call.get().json);

    FreshProgram fresh(shop);
    const std::string reminders = fresh.call("list_service_dues"), products = fresh.call("list_products");
    for (std::size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i], i % 2 ? reminders : products) << i;
    EXPECT_EQ(shop.app.kept_answers().service_dues.kept_builds(), builds + 1);
}

TEST(KeptAnswers, TheEstimateFollowsTheClockFromMemory) {
    Workshop shop;
    answer(shop, "list_service_dues");
    Connection conn = open_active_connection(shop.database());
    const KeptServiceDues kept(gather_service_dues(conn, std::nullopt));
    for (const std::int64_t now : {INT64_MIN, std::int64_t{0}, days_ago(30), days_ago(0), days_ago(-400), INT64_MAX}) {
        JsonText out;
        const ServiceDues computed = compute_service_dues(conn, std::nullopt, now);
        write_service_dues(out, computed);
        EXPECT_EQ(kept.reply_at(now), out.text()) << now;
    }
}

}  // namespace
}  // namespace kilomark
