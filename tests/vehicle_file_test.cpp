/*
 * Tests get_vehicle_file. It answers the vehicle as the list shows it, every visit with its lines
 * (cancelled ones included) and the open service reminders. When a stored text cannot be decoded,
 * it reports the failed read under the part that read it.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "sales_fixture.h"

namespace kilomark {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using testing::hand_line;
using testing::kDay;
using testing::sale;
using testing::SalesShop;

TEST(VehicleFile, VisitsWithLinesAndOpenReminders) {
    SalesShop shop;
    const auto owner = shop.add_party("مالک");
    const auto car = shop.add_vehicle("12 ب 345", {{"partyId", owner}});
    const auto empty = shop.ok("get_vehicle_file", {{"id", car}});
    EXPECT_TRUE(empty["visits"].empty());
    EXPECT_TRUE(empty["dues"].empty());

    // Thirty days back, so the reminder's estimate below has a known span of days to work from.
    const std::int64_t t = now_unix_seconds() - 30 * kDay;
    const auto visit = [&](std::int64_t at, json extra, json items) {
        extra["partyId"] = owner;
        extra["vehicleId"] = car;
        extra["at"] = at;
        return shop.save_invoice(sale(items, extra));
    };
    const auto first = visit(t, {{"odometer", 1000}}, {hand_line("روغن", 1000, 100, {{"nextOdometer", 6000}}),
                                                       hand_line("فیلتر", 2000, 50)});
    // Same time as the first visit and no reading, to test the order of visits on one date and a
    // null odometer.
    const auto same_day = visit(t, json::object(), {hand_line("شستشو", 1000, 20)});
    const auto cancelled = visit(t + kDay, {{"odometer", 1200}}, {hand_line("لنت", 1000, 300, {{"nextOdometer", 9000}})});
    shop.ok("cancel_invoice", {{"id", cancelled}});

    // Parsed as ordered_json so that the dump comparison below also checks the order of keys.
    const auto file = ordered_json::parse(shop.call("get_vehicle_file", {{"id", car}}).json);
    EXPECT_EQ(file["vehicle"]["visits"], 2) << "the vehicle as the list shows it";
    // 1000 comes from the first visit: the cancelled visit's 1200 is left out and the same-day
    // visit has no reading.
    EXPECT_EQ(file["vehicle"]["lastOdometer"], 1000);
    ASSERT_EQ(file["visits"].size(), 3u);
    // Newest first, so the cancelled visit at t + kDay leads.
    EXPECT_EQ(file["visits"][0]["invoiceId"], cancelled);
    EXPECT_EQ(file["visits"][0]["status"], "cancelled");
    EXPECT_EQ(file["visits"][0]["items"].size(), 1u) << "a cancelled visit keeps its lines";
    EXPECT_EQ(file["visits"][1]["invoiceId"], same_day) << "one date: the higher id first";
    EXPECT_EQ(file["visits"][1]["odometer"], nullptr);
    // The expected amounts fit a quantity in thousandths: 1000 × 100 / 1000 = 100 and 2000 × 50 /
    // 1000 = 100, which sum to the visit's 200.
    EXPECT_EQ(file["visits"][2].dump(),
              ordered_json({{"invoiceId", first}, {"number", 1}, {"at", t}, {"odometer", 1000}, {"totalAmount", 200},
                            {"status", "active"}, {"note", ""},
                            {"items",
                             {{{"code", ""}, {"title", "روغن"}, {"unit", ""}, {"quantity", 1000}, {"totalAmount", 100},
                               {"nextOdometer", 6000}},
                              {{"code", ""}, {"title", "فیلتر"}, {"unit", ""}, {"quantity", 2000}, {"totalAmount", 100},
                               {"nextOdometer", nullptr}}}}})
                  .dump());
    ASSERT_EQ(file["dues"].size(), 1u) << "the cancelled visit's reminder does not count";
    EXPECT_EQ(file["dues"][0]["title"], "روغن");
    // The reading 1000 plus 30 × 40 = 1200 gives 2200; the 30 matches the visit's age in days.
    EXPECT_EQ(file["dues"][0]["estimatedOdometer"], 1000 + 30 * 40);

    shop.ok("delete_vehicle", {{"id", car}});
    EXPECT_EQ(shop.refused("get_vehicle_file", {{"id", car}}), "خودرو پیدا نشد");
    // An id that never existed gets the same answer as a deleted vehicle.
    EXPECT_EQ(shop.refused("get_vehicle_file", {{"id", 99}}), "خودرو پیدا نشد");
}

// A stored text that is not UTF-8 is a failed read of the part that reads it: the vehicle and its visits
// are the file's own, a service name is read by the reminders alone.
TEST(VehicleFile, AnUnreadableTextAnswersThePartThatReadsIt) {
    struct Case {
        const char* name;
        std::string damage;
        std::string want;  // the start of the answer
    };
    // A blob cast to text whose middle byte, 0xFF, never occurs in UTF-8, so any read of the cell
    // as UTF-8 fails.
    const std::string bad = "CAST(X'61FF62' AS TEXT)";
    const Case cases[] = {
        {"a vehicle's colour", "UPDATE vehicles SET color=", "خواندن پرونده خودرو ناموفق بود: Invalid UTF-8 "},
        {"a visit line's title", "UPDATE invoice_items SET title=", "خواندن پرونده خودرو ناموفق بود: Invalid UTF-8 "},
        {"a reminder's service name", "UPDATE invoice_items SET service_name=",
         "خواندن سرویسهای پیش رو ناموفق بود: Invalid UTF-8 "},
    };
    for (const Case& c : cases) {
        SalesShop shop;
        const auto car = shop.add_vehicle("12 ب 345");
        shop.save_invoice(sale({hand_line("روغن", 1000, 100, {{"nextOdometer", 6000}})},
                               {{"partyId", shop.add_party("مالک")}, {"vehicleId", car}, {"odometer", 1000}}));
        // The reminder exists before the damage, so the refusal in the third case can come only
        // from the damaged service name.
        ASSERT_EQ(shop.ok("get_vehicle_file", {{"id", car}})["dues"].size(), 1u) << c.name;
        // The statement has no WHERE clause, so every row of the table is damaged.
        shop.connect().execute((c.damage + bad).c_str());
        const std::string got = shop.refused("get_vehicle_file", {{"id", car}});
        // Only the start is compared; the reader's own message follows it.
        EXPECT_TRUE(got.starts_with(c.want)) << c.name << ": " << got;
    }
}

}  // namespace
}  // namespace kilomark
