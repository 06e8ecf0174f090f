#include <gtest/gtest.h>

#include "clock.h"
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

    const std::int64_t t = now_unix_seconds() - 30 * kDay;
    const auto visit = [&](std::int64_t at, json extra, json items) {
        extra["partyId"] = owner;
        extra["vehicleId"] = car;
        extra["at"] = at;
        return shop.save_invoice(sale(items, extra));
    };
    const auto first = visit(t, {{"odometer", 1000}}, {hand_line("روغن", 1000, 100, {{"nextOdometer", 6000}}),
                                                       hand_line("فیلتر", 2000, 50)});
    const auto same_day = visit(t, json::object(), {hand_line("شستشو", 1000, 20)});
    const auto cancelled = visit(t + kDay, {{"odometer", 1200}}, {hand_line("لنت", 1000, 300, {{"nextOdometer", 9000}})});
    shop.ok("cancel_invoice", {{"id", cancelled}});

    const auto file = ordered_json::parse(shop.call("get_vehicle_file", {{"id", car}}).json);
    EXPECT_EQ(file["vehicle"]["visits"], 2) << "the vehicle as the list shows it";
    EXPECT_EQ(file["vehicle"]["lastOdometer"], 1000);
    ASSERT_EQ(file["visits"].size(), 3u);
    EXPECT_EQ(file["visits"][0]["invoiceId"], cancelled);
    EXPECT_EQ(file["visits"][0]["status"], "cancelled");
    EXPECT_EQ(file["visits"][0]["items"].size(), 1u) << "a cancelled visit keeps its lines";
    EXPECT_EQ(file["visits"][1]["invoiceId"], same_day) << "one date: the higher id first";
    EXPECT_EQ(file["visits"][1]["odometer"], nullptr);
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
    EXPECT_EQ(file["dues"][0]["estimatedOdometer"], 1000 + 30 * 40);

    shop.ok("delete_vehicle", {{"id", car}});
    EXPECT_EQ(shop.refused("get_vehicle_file", {{"id", car}}), "خودرو پیدا نشد");
    EXPECT_EQ(shop.refused("get_vehicle_file", {{"id", 99}}), "خودرو پیدا نشد");
}

}  // namespace
}  // namespace kilomark
