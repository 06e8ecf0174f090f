// The service reminders are found by a scan written in code (service_due_scan.h); the same rule stated
// as one SQL query (service_dues_definition.h) runs beside it here on generated shops full of ties
// (dates, vehicles, titles, products sharing a service name), closed reminders, cancelled invoices,
// visits without a reading and deactivated vehicles, and the two must answer alike.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "commands/workshop/service_due_scan.h"
#include "records/json_text.h"
#include "service_dues_definition.h"
#include "test_support.h"

namespace kilomark {
namespace {

using testing::kDay;
constexpr std::int64_t kStart = 1'600'000'000;

struct ShopShape {
    int vehicles;
    int invoices;
    std::uint64_t seed;
};

// Writes parties, vehicles, products, invoices and lines drawn from `shape.seed`; answers the vehicle ids.
std::vector<std::int64_t> generate_shop(Connection& conn, const ShopShape& shape) {
    std::mt19937_64 random(shape.seed);
    const auto below = [&](std::uint64_t n) { return static_cast<std::int64_t>(random() % n); };
    const auto chance = [&](int percent) { return below(100) < percent; };
    conn.execute("BEGIN");
    for (int p = 1; p <= 10; ++p) {
        conn.run("INSERT INTO parties(id, name, phone, created_at) VALUES (?1, ?2, ?3, 0)", p,
                 "مشتری " + std::to_string(p), p % 3 == 0 ? std::string() : "0912" + std::to_string(p));
    }
    // Products 1 and 2 share one service name; 3 has its own; 4 to 6 have none. Hand-written titles
    // repeat the service names and the product names, so every kind of work can tie on its title.
    const char* const product_names[] = {"روغن الف", "روغن ب", "فیلتر هوا", "لنت", "شمع", "فیلتر هوا"};
    const char* const service_names[] = {"تعویض روغن", "تعویض روغن", "فیلتر", "", "", ""};
    for (int p = 0; p < 6; ++p) {
        conn.run("INSERT INTO products(id, code, name, service_name, created_at) VALUES (?1, ?1, ?2, ?3, 0)", p + 1,
                 product_names[p], service_names[p]);
    }
    const char* const hand_titles[] = {"تعویض روغن", "فیلتر", "فیلتر هوا", "شستشو", "شمع"};
    std::vector<std::int64_t> vehicle_ids;
    for (int v = 1; v <= shape.vehicles; ++v) {
        // Ids out of insertion order, so that the vehicle order is not the order invoices name them in.
        const std::int64_t id = (v * 7919) % 100'003;
        vehicle_ids.push_back(id);
        const std::string plate = "پلاک " + std::to_string(v % 5);
        conn.run("INSERT INTO vehicles(id, party_id, plate, plate_key, model, active, created_at)"
                 " VALUES (?1, ?2, ?3, ?1, ?4, ?5, 0)",
                 id, chance(20) ? std::nullopt : std::optional<std::int64_t>(1 + below(10)), plate,
                 std::string(chance(50) ? "پژو" : ""), chance(10) ? 0 : 1);
    }
    auto invoice = conn.prepare(
        "INSERT INTO invoices(kind, number, party_id, at, items_amount, total_amount, created_at, vehicle_id,"
        " odometer, status) VALUES ('sale', ?1, NULL, ?2, 0, 0, 0, ?3, ?4, ?5)");
    auto line = conn.prepare(
        "INSERT INTO invoice_items(invoice_id, product_id, title, quantity, unit_price, total_amount,"
        " next_odometer, service_name, reminder_closed_at) VALUES (?1, ?2, ?3, 1000, 1, 1, ?4, ?5, ?6)");
    for (int i = 1; i <= shape.invoices; ++i) {
        const auto vehicle = chance(5) ? std::nullopt
                                       : std::optional<std::int64_t>(vehicle_ids[below(vehicle_ids.size())]);
        const std::int64_t at = kStart + below(40) * kDay;  // few dates: many ties
        const auto odometer = chance(15) ? std::nullopt : std::optional<std::int64_t>(10'000 + below(50'000));
        invoice.reset();
        invoice.bind_all(i, at, vehicle, odometer, chance(10) ? "cancelled" : "active");
        invoice.step();
        const std::int64_t invoice_id = conn.last_insert_rowid();
        for (std::int64_t l = 0, lines = 1 + below(4); l < lines; ++l) {
            std::optional<std::int64_t> product;
            std::string title, service;
            if (chance(60)) {
                const std::int64_t p = below(6);
                product = p + 1;
                title = product_names[p];
                service = service_names[p];
            } else {
                title = hand_titles[below(5)];
            }
            const auto next = chance(40) ? std::nullopt : std::optional<std::int64_t>(20'000 + below(60'000));
            const auto closed = next && chance(15) ? std::optional<std::int64_t>(at + kDay) : std::nullopt;
            line.reset();
            line.bind_all(invoice_id, product, title, next, service, closed);
            line.step();
        }
    }
    conn.execute("COMMIT");
    return vehicle_ids;
}

std::string reply_of(const ServiceDues& dues) {
    JsonText out;
    write_service_dues(out, dues);
    return out.text();
}

// Reminders that tie on due time, vehicle and title, where only the grouping's order decides.
int ties_of(const ServiceDues& dues) {
    int ties = 0;
    for (std::size_t i = 1; i < dues.size(); ++i) {
        const ServiceDue& a = dues[i - 1];
        const ServiceDue& b = dues[i];
        ties += a.due_at == b.due_at && a.vehicle_id == b.vehicle_id && a.title == b.title;
    }
    return ties;
}

TEST(ServiceDuesForms, TheGroupingInCodeAnswersAsTheDefinition) {
    const ShopShape shapes[] = {{3, 60, 1}, {40, 800, 2}, {150, 3000, 3}, {400, 4000, 4}};
    int ties = 0;
    for (const ShopShape& shape : shapes) {
        testing::Shop shop;
        Connection conn = shop.connect();
        const std::vector<std::int64_t> vehicles = generate_shop(conn, shape);
        const ServiceDues by_code = gather_service_dues(conn, std::nullopt);
        const ServiceDues by_definition = testing::service_dues_by_definition(conn, std::nullopt);
        ASSERT_FALSE(by_code.empty()) << "seed " << shape.seed;
        EXPECT_EQ(reply_of(by_code), reply_of(by_definition)) << "the whole shop, seed " << shape.seed;
        ties += ties_of(by_code);
        for (const std::int64_t vehicle : vehicles) {
            EXPECT_EQ(reply_of(gather_service_dues(conn, vehicle)),
                      reply_of(testing::service_dues_by_definition(conn, vehicle)))
                << "vehicle " << vehicle << ", seed " << shape.seed;
        }
    }
    EXPECT_GT(ties, 0) << "the shops hold reminders that tie on due time, vehicle and title";
}

}  // namespace
}  // namespace kilomark
