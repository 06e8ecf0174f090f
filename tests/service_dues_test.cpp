/*
 * Checks the service reminders: the list command's reply on a worked example, and the due estimate
 * from a vehicle's first and last readings under a fixed clock. It also checks the grouping into
 * one reminder per vehicle and work with its sort, and the summary the home page reads. A last
 * test makes sure cells of unusual types answer as the SQL statement in service_dues_definition.h
 * does. SalesShop saves invoices through the commands, while compute_service_dues and
 * gather_service_dues run on a direct connection to the same shop.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/command_error.h"
#include "commands/workshop/service_due_estimate.h"
#include "commands/workshop/service_due_scan.h"
#include "commands/workshop/service_dues.h"
#include "records/json_text.h"
#include "sales_fixture.h"
#include "service_dues_definition.h"

namespace kilomark {
namespace {

using nlohmann::json;
using testing::hand_line;
using testing::kDay;
using testing::product_line;
using testing::sale;
using testing::SalesShop;

// The rate is 3,000 km over days 0 to 30, so 100 a day. At day 40 that estimates 13,000 + 10 × 100
// = 14,000, and the remaining 2,000 km to 15,000 take 20 days after the last reading, so it is due
// on day 50.
TEST(ServiceDues, WorkedExampleThroughTheCommand) {
    SalesShop shop;
    const auto owner = shop.add_party("مالک");
    const auto car = shop.add_vehicle("12 ب 345", {{"model", "پژو"}, {"partyId", owner}});
    const std::int64_t day0 = now_unix_seconds() - 40 * kDay;  // "now" is day 40
    const auto visit = [&](std::int64_t day, std::int64_t odometer, json items) {
        return shop.save_invoice(
            sale(items, {{"partyId", owner}, {"vehicleId", car}, {"odometer", odometer}, {"at", day0 + day * kDay}}));
    };
    const auto first = visit(0, 10'000, {hand_line("تعویض روغن", 1000, 100, {{"nextOdometer", 15'000}})});
    // This line has no next reading, so it is no reminder of its own, but its invoice gives the
    // vehicle's last reading.
    visit(30, 13'000, {hand_line("شستشو", 1000, 100)});

    const auto dues = shop.ok("list_service_dues", json::object());
    ASSERT_EQ(dues.size(), 1u);
    // Parsing into ordered_json and dumping keeps the reply's key order, so the order of the
    // fields is checked as well as their values.
    const std::string raw = nlohmann::ordered_json::parse(shop.call("list_service_dues").json)[0].dump();
    const nlohmann::ordered_json want{
        {"vehicleId", car}, {"plate", "12 ب 345"}, {"model", "پژو"}, {"partyId", owner}, {"partyName", "مالک"},
        {"partyPhone", "مالک-phone"}, {"title", "تعویض روغن"}, {"invoiceId", first}, {"itemId", 1},
        {"doneAt", day0}, {"odometer", 10'000}, {"nextOdometer", 15'000}, {"lastOdometer", 13'000},
        {"estimatedOdometer", 14'000}, {"dailyKm", 100}, {"dueAt", day0 + 50 * kDay}};
    EXPECT_EQ(raw, want.dump());

    // Closing it: gone from the list; closing again, or a line without a reading, is refused.
    EXPECT_TRUE(shop.ok("close_service_reminder", {{"itemId", 1}}).is_null());
    EXPECT_TRUE(shop.ok("list_service_dues", json::object()).empty());
    EXPECT_EQ(shop.refused("close_service_reminder", {{"itemId", 1}}), "این یادآوری پیدا نشد یا قبلاً بسته شده است");
    // Item 2 is the washing line, which never had a reminder, and it gets the same refusal as
    // closing twice.
    EXPECT_EQ(shop.refused("close_service_reminder", {{"itemId", 2}}), "این یادآوری پیدا نشد یا قبلاً بسته شده است");
    // The same work sold again with a reading opens a new reminder from the new line.
    visit(35, 13'500, {hand_line("تعویض روغن", 1000, 100, {{"nextOdometer", 18'500}})});
    const auto reopened = shop.ok("list_service_dues", json::object());
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0]["itemId"], 3);
}

// Spans under 1,209,600 seconds (14 days), and falling readings, use 40 km a day. A measured rate
// is held between 5 and 1000: 90 km in 30 days becomes 5, and (100 − 90) / 5 puts it due 2 days
// after the last reading. Due time counts from the last reading: one reading, 400 km to go at 40,
// is due 10 days on.
TEST(ServiceDues, EstimatesWithAFixedClock) {
    const std::int64_t t = 1'700'000'000;
    struct Case {
        const char* name;
        std::vector<OdometerReading> readings;
        std::int64_t next, now;
        // The estimated odometer adds the rate times the days from the last reading to now, and
        // adds nothing when now is earlier: 1000 + 2 × 40 = 1080, but 9000 stays 9000 for a
        // reading dated ahead.
        DueEstimate want;  // last, estimated, daily km, due at
    };
    const Case cases[] = {
        {"one reading gives 40 a day", {{t, 1000}}, 1400, t + 2 * kDay, {1000, 1080, 40, t + 10 * kDay}},
        {"a span one second short of 14 days", {{t, 0}, {t + 1'209'599, 14'000}}, 14'000, t + 1'209'599,
         {14'000, 14'000, 40, t + 1'209'599}},
        {"exactly 14 days", {{t, 0}, {t + 1'209'600, 14'000}}, 15'000, t + 1'209'600,
         {14'000, 14'000, 1000, t + 1'209'600 + kDay}},
        {"an odometer that went down", {{t, 5000}, {t + 30 * kDay, 4000}}, 4400, t + 30 * kDay,
         {4000, 4000, 40, t + 40 * kDay}},
        {"a slow car is raised to 5", {{t, 0}, {t + 30 * kDay, 90}}, 100, t + 30 * kDay, {90, 90, 5, t + 32 * kDay}},
        {"a fast car is held at 1000", {{t, 0}, {t + 20 * kDay, 50'000}}, 51'000, t + 20 * kDay,
         {50'000, 50'000, 1000, t + 21 * kDay}},
        {"already reached: due at the newest reading", {{t, 9000}}, 8000, t + 5 * kDay, {9000, 9200, 40, t}},
        {"a reading dated ahead of now", {{t, 9000}}, 9400, t - 40'000, {9000, 9000, 40, t + 10 * kDay}},
        {"far-off dates are held, not wrapped", {{INT64_MAX - 10, 0}}, 9'999'999, INT64_MAX,
         {0, 0, 40, INT64_MAX}},
    };
    for (const auto& c : cases) {
        // Only the first and last readings are passed, so with a single reading both are the same
        // reading.
        const DueEstimate got = estimate_due(c.readings.front(), c.readings.back(), c.next, c.now);
        EXPECT_EQ(got.last_odometer, c.want.last_odometer) << c.name;
        EXPECT_EQ(got.estimated_odometer, c.want.estimated_odometer) << c.name;
        EXPECT_EQ(got.daily_km, c.want.daily_km) << c.name;
        EXPECT_EQ(got.due_at, c.want.due_at) << c.name;
    }
}

// The car's readings are 1,000 and 1,500 within 10 days, too short a span, so 40 a day. The
// filter's 1,500 km left puts it near day 47, and the oil's 4,000 km near day 110. The other
// vehicle's 400 km puts it at day 10, so its two lines come first, ordered by title.
TEST(ServiceDues, GroupingByWorkAndTheSort) {
    SalesShop shop;
    const auto owner = shop.add_party("مالک");
    const auto oil_a = shop.add_product({{"name", "روغن الف"}, {"serviceName", "تعویض روغن"}, {"trackStock", false}});
    const auto oil_b = shop.add_product({{"name", "روغن ب"}, {"serviceName", "تعویض روغن"}, {"trackStock", false}});
    const auto filter = shop.add_product({{"name", "فیلتر"}, {"trackStock", false}});
    const auto car = shop.add_vehicle("11 ب 111");
    const auto other = shop.add_vehicle("22 ب 222");
    const std::int64_t t0 = 1'600'000'000;
    const auto visit = [&](std::int64_t vehicle, std::int64_t day, std::int64_t odometer, json items) {
        return shop.save_invoice(
            sale(items, {{"partyId", owner}, {"vehicleId", vehicle}, {"odometer", odometer}, {"at", t0 + day * kDay}}));
    };
    const std::int64_t now = t0 + 100 * kDay;
    auto conn = shop.connect();
    const auto titles = [&] {
        std::string out;
        for (const auto& due : compute_service_dues(conn, std::nullopt, now)) {
            out += std::to_string(due.vehicle_id) + ":" + due.title + "@" + std::to_string(due.next_odometer) + " ";
        }
        return out;
    };

    visit(car, 0, 1000, {product_line(oil_a, 1000, 1, {{"nextOdometer", 6000}}),
                         product_line(filter, 1000, 1, {{"nextOdometer", 3000}})});
    visit(car, 10, 1500, {product_line(oil_b, 1000, 1, {{"nextOdometer", 5500}})});
    visit(other, 0, 100, {hand_line("b", 1000, 1, {{"nextOdometer", 500}}), hand_line("a", 1000, 1, {{"nextOdometer", 500}})});
    EXPECT_EQ(titles(), "2:a@500 2:b@500 1:فیلتر@3000 1:تعویض روغن@5500 ")
        << "products sharing a service name are one work, from the newer line; sorted by due, vehicle, title";

    // A newer visit without a reading for the work hides the older reminder; cancelling it brings it back.
    const auto hiding = visit(car, 20, 2000, {product_line(filter, 1000, 1)});
    EXPECT_EQ(titles(), "2:a@500 2:b@500 1:تعویض روغن@5500 ");
    shop.ok("cancel_invoice", {{"id", hiding}});
    EXPECT_EQ(titles(), "2:a@500 2:b@500 1:فیلتر@3000 1:تعویض روغن@5500 ");

    // A deactivated vehicle has none; one vehicle alone for its file.
    shop.ok("delete_vehicle", {{"id", other}});
    EXPECT_EQ(titles(), "1:فیلتر@3000 1:تعویض روغن@5500 ");
    EXPECT_EQ(compute_service_dues(conn, car, now).size(), 2u);
    EXPECT_TRUE(compute_service_dues(conn, other, now).empty());

    // Equal due time, vehicle and title keep the grouping's order: a product's work before a hand-written
    // title's, although here the hand-written line is the older one.
    visit(car, 25, 2200, {hand_line("فیلتر", 1000, 1, {{"nextOdometer", 3000}})});
    visit(car, 30, 2500, {product_line(filter, 1000, 1, {{"nextOdometer", 3000}})});
    std::vector<std::int64_t> filter_items;
    for (const auto& due : compute_service_dues(conn, std::nullopt, now)) {
        if (due.title == "فیلتر") filter_items.push_back(due.item_id);
    }
    ASSERT_EQ(filter_items.size(), 2u);
    EXPECT_GT(filter_items[0], filter_items[1]);
}

// The summary the home page and the frame read: the counts, and the first due reminders byte for byte as
// the whole list writes them.
TEST(ServiceDues, SummaryCountsAndLeadsTheWholeList) {
    SalesShop shop;
    const auto owner = shop.add_party("مالک");
    const std::int64_t day0 = now_unix_seconds() - 40 * kDay;
    // Four reminders at 40 km a day from day 0: due on days 10, 20, 30 and 60.
    for (const std::int64_t km : {400, 800, 1200, 2400}) {
        // Plates 11, 12, 13 and 16, from 10 + km / 400, so each reminder has its own vehicle.
        const auto car = shop.add_vehicle(std::to_string(10 + km / 400) + " ب 345");
        shop.save_invoice(sale({hand_line("سرویس", 1000, 100, {{"nextOdometer", 1000 + km}})},
                               {{"partyId", owner}, {"vehicleId", car}, {"odometer", 1000}, {"at", day0}}));
    }
    const auto whole = nlohmann::ordered_json::parse(shop.call("list_service_dues").json);
    ASSERT_EQ(whole.size(), 4u);
    const std::int64_t day30 = day0 + 30 * kDay;
    struct Case {
        const char* name;
        std::int64_t until, first;
        std::size_t due, shown;
    };
    // dueCount counts due times strictly before until: day 30 itself is excluded and day 30 plus
    // one second includes it, while count is always all four reminders.
    const Case cases[] = {
        {"until the third's due time excludes it", day30, 10, 2, 2},
        {"a second later includes it", day30 + 1, 10, 3, 3},
        {"first caps what is listed, not the count", day30 + 1, 1, 3, 1},
        {"none asked", day30 + 1, 0, 3, 0},
        {"nothing due", day0, 4, 0, 0},
        {"everything due", day0 + 1000 * kDay, 100, 4, 4},
    };
    for (const auto& c : cases) {
        const auto summary = nlohmann::ordered_json::parse(
            shop.call("get_service_due_summary", json{{"until", c.until}, {"first", c.first}}.dump()).json);
        EXPECT_EQ(summary["count"], 4) << c.name;
        EXPECT_EQ(summary["dueCount"], c.due) << c.name;
        ASSERT_EQ(summary["first"].size(), c.shown) << c.name;
        for (std::size_t i = 0; i < c.shown; ++i) EXPECT_EQ(summary["first"][i].dump(), whole[i].dump()) << c.name;
    }
    // Only 0 to 100 are accepted; both ends are used above (0, and 100 in "everything due").
    for (const std::int64_t first : {-1, 101}) {
        EXPECT_EQ(shop.refused("get_service_due_summary", {{"until", day30}, {"first", first}}),
                  "تعداد یادآوریها باید بین 0 و 100 باشد");
    }
    // A closed reminder leaves the summary with the list.
    shop.ok("close_service_reminder", {{"itemId", whole[0]["itemId"]}});
    const auto after = shop.ok("get_service_due_summary", {{"until", day30 + 1}, {"first", 10}});
    EXPECT_EQ(after["count"], 3);
    EXPECT_EQ(after["dueCount"], 2);
    EXPECT_EQ(after["first"][0]["itemId"], whole[1]["itemId"]);
}

// The reminders as the scan or the rule's SQL statement answers them: the reply's text, or the failure's.
template <typename Gather>
std::string answer_of(Gather&& gather) {
    // Either path gives a string, so a reply and a failure can be compared alike.
    try {
        JsonText out;
        write_service_dues(out, gather());
        return out.text();
    } catch (const CommandError& error) {
        return error.what();
    }
}

// A hand-edited file may hold a cell of another type where the rule only tests it (a closing time tested
// for NULL) or never reads it (an older line's reading): the list answers as the rule's SQL statement
// does. The reading of a reminder's own line, of another type, fails the read, naming its column.
TEST(ServiceDues, CellsOfUnusualTypesAnswerAsTheDefinition) {
    // Item 1 is the day-0 line due at 6,000, and item 2 the day-30 line due at 9,000; item 2 is
    // the newest line of the work, so only its cells are read.
    struct Case {
        const char* name;
        const char* damage;
        std::string want;  // the reminders' titles and readings, or the start of the failure
    };
    const std::string failed = "خواندن سرویسهای پیش رو ناموفق بود: Invalid column type ";
    // Foreign keys are turned off so that product_id can hold a text that names no product; its
    // work key then differs from the hand title's, giving two reminders.
    const Case cases[] = {
        {"the undamaged shop", "", "روغن@9000 "},
        {"a closing time stored as text closes", "UPDATE invoice_items SET reminder_closed_at='x' WHERE id=2", ""},
        {"an older line's reading stored as a fraction is never read",
         "UPDATE invoice_items SET next_odometer=5000.5 WHERE id=1", "روغن@9000 "},
        {"an older line's reading stored as text is never read", "UPDATE invoice_items SET next_odometer='x' WHERE id=1",
         "روغن@9000 "},
        {"a product id stored as text is a work of its own",
         "PRAGMA foreign_keys=OFF; UPDATE invoice_items SET product_id='abc' WHERE id=1", "روغن@6000 روغن@9000 "},
        {"the newest line's reading stored as text fails", "UPDATE invoice_items SET next_odometer='x' WHERE id=2",
         failed + "Text at index: 2, name: next_odometer"},
        {"the newest line's reading stored as a fraction fails", "UPDATE invoice_items SET next_odometer=9000.5 WHERE id=2",
         failed + "Real at index: 2, name: next_odometer"},
        {"a closed line's reading stored as text is never read",
         "UPDATE invoice_items SET next_odometer='x', reminder_closed_at=1 WHERE id=2", ""},
    };
    for (const Case& c : cases) {
        SalesShop shop;
        const auto car = shop.add_vehicle("12 ب 345");
        const auto owner = shop.add_party("مالک");
        const std::int64_t t0 = 1'700'000'000;
        // Two visits with the same hand-written title at days 0 and 30, readings 1,000 and 4,000.
        for (const auto& [day, odometer, next] : {std::tuple{0, 1000, 6000}, std::tuple{30, 4000, 9000}}) {
            shop.save_invoice(sale({hand_line("روغن", 1000, 100, {{"nextOdometer", next}})},
                                   {{"partyId", owner}, {"vehicleId", car}, {"odometer", odometer}, {"at", t0 + day * kDay}}));
        }
        auto conn = shop.connect();
        // The undamaged case runs an empty statement.
        conn.execute(c.damage);
        const std::string scanned = answer_of([&] { return gather_service_dues(conn, std::nullopt); });
        const std::string by_definition = answer_of([&] { return testing::service_dues_by_definition(conn, std::nullopt); });
        // The shop holds one vehicle, so asking for that vehicle alone must give the whole shop's
        // answer.
        EXPECT_EQ(answer_of([&] { return gather_service_dues(conn, car); }), scanned) << c.name;
        const testing::Outcome listed = shop.call("list_service_dues");
        // For a failing read, the definition only has to fail too; the column it names is not
        // compared.
        if (c.want.starts_with(failed)) {
            EXPECT_TRUE(scanned.starts_with(c.want)) << c.name << ": " << scanned;
            EXPECT_TRUE(by_definition.starts_with(failed)) << c.name << ": " << by_definition;
            EXPECT_TRUE(listed.error.starts_with(c.want)) << c.name << ": " << listed.error;
            continue;
        }
        EXPECT_EQ(scanned, by_definition) << c.name;
        ASSERT_TRUE(listed.ok) << c.name << ": " << listed.error;
        std::string titles;
        // The command's reply is read back to titles and next readings, one "title@reading " per
        // reminder.
        for (const auto& due : nlohmann::json::parse(listed.json)) {
            titles += due["title"].get<std::string>() + "@" + std::to_string(due["nextOdometer"].get<std::int64_t>()) + " ";
        }
        EXPECT_EQ(titles, c.want) << c.name;
    }
}

}  // namespace
}  // namespace kilomark
