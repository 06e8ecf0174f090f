// The demonstration's random source and the rules that turn its draws into invoices, without a database.
#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "commands/sales/invoice_amounts.h"
#include "commands/sample/demo/demo_draft_data.h"
#include "commands/sample/demo/demo_plans.h"

namespace kilomark {
namespace {

// Pins the first four outputs of each seeded generator, so any change to the generator or a seed
// fails here. below(n) on a fresh generator equals its first next() modulo n.
TEST(DemoRandom, SequencesOfBothSeeds) {
    DemoRandom main(kDemoMainSeed), visit(kDemoVisitSeed);
    const std::uint32_t want_main[] = {258086770, 720241943, 225077183, 939458689};
    const std::uint32_t want_visit[] = {72749543, 1448739479, 945098455, 1118401866};
    for (const std::uint32_t want : want_main) EXPECT_EQ(main.next(), want);
    for (const std::uint32_t want : want_visit) EXPECT_EQ(visit.next(), want);
    DemoRandom again(kDemoMainSeed);
    EXPECT_EQ(again.below(19), 258086770u % 19);
}

// The km_per_day values must add up to kDemoVehicleWeight. The map counts plates, so 24 keys means
// 24 distinct plates.
TEST(DemoTables, FixedFacts) {
    const std::int64_t weights = std::accumulate(std::begin(kDemoVehicles), std::end(kDemoVehicles), std::int64_t{0},
                                                 [](std::int64_t sum, const DemoVehicleRow& v) { return sum + v.km_per_day; });
    EXPECT_EQ(weights, kDemoVehicleWeight);
    std::map<std::string, int> plates;
    for (const auto& v : kDemoVehicles) ++plates[v.plate];
    EXPECT_EQ(plates.size(), 24u);
    for (const auto& c : kDemoCustomers) {
        const std::string phone = c.phone;
        EXPECT_EQ(phone.size(), 11u);
        // rfind("09", 0) returns 0 only when the phone starts with 09.
        EXPECT_EQ(phone.rfind("09", 0), 0u);
    }
}

TEST(DemoRules, ModelYear) {
    struct Case {
        std::int64_t odometer;
        int want;
    };
    // Readings sit on both sides of each boundary: 17,999 and 18,000 give the same year, 35,999
    // and 36,000 differ, and the two largest readings both give 1385.
    const Case cases[] = {{0, 1403}, {17'999, 1403}, {18'000, 1403}, {35'999, 1403}, {36'000, 1402},
                          {86'400, 1400}, {342'000, 1385}, {401'800, 1385}};
    for (const Case& c : cases) EXPECT_EQ(demo_model_year(c.odometer), c.want) << c.odometer;
}

TEST(DemoRules, WeightedVehicle) {
    struct Case {
        std::uint32_t r;
        std::size_t want;
    };
    // Each pair sits on a bucket edge. 44 is the last draw for vehicle 0 and 45 the first for
    // vehicle 1, so vehicle 0 weighs 45 and vehicle 1 weighs 260 (45 to 304).
    const Case cases[] = {{0, 0}, {44, 0}, {45, 1}, {304, 1}, {305, 2}, {2179, 22}, {2180, 23}, {2227, 23}};
    for (const Case& c : cases) EXPECT_EQ(demo_weighted_vehicle(c.r), c.want) << c.r;
}

TEST(DemoRules, SaleQuantity) {
    struct Case {
        std::uint32_t v;
        bool by_litre;
        std::int64_t want;
    };
    // Quantities are in thousandths of a unit: 2000 is two units and 5500 is five and a half
    // litres.
    const Case cases[] = {{0, true, 2000}, {12, true, 8000}, {13, true, 2000}, {7, true, 5500},
                          {0, false, 2000}, {6, false, 2000}, {5, false, 1000}, {7, false, 1000}};
    for (const Case& c : cases) EXPECT_EQ(demo_sale_quantity(c.v, c.by_litre), c.want) << c.v << c.by_litre;
}

TEST(DemoRules, Deduction) {
    const DemoProductRow& oil_4l = kDemoProducts[0];     // 1,150,000 for 4 litres
    const DemoProductRow& oil_3_5l = kDemoProducts[3];   // 1,575,000 for 3.5 litres
    const DemoProductRow& bulk_oil = kDemoProducts[1];   // by the litre, no package
    struct Case {
        const char* name;
        const DemoProductRow& row;
        std::int64_t quantity;
        int p, d, i;
        std::int64_t want;
    };
    // p, d and i are passed straight in as draws. A single 4-litre can gets a deduction only with
    // i=1; two cans or bulk oil get none.
    const Case cases[] = {
        {"one can on a third", oil_4l, 1000, 0, 44, 1, 143'000},
        {"one can off the third", oil_4l, 1000, 0, 44, 0, 0},
        {"two cans never", oil_4l, 2000, 0, 44, 1, 0},
        {"3.5 litre can", oil_3_5l, 1000, 3, 0, 0, 225'000},
        {"by the litre never", bulk_oil, 1000, 1, 2, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(demo_line_deduction(c.row, c.quantity, c.p, c.d, c.i), c.want) << c.name;
}

TEST(DemoRules, PaidSalePayments) {
    constexpr std::int64_t cash = 1, card = 3;
    struct Case {
        const char* name;
        std::uint32_t u;
        std::int64_t total;
        std::vector<std::pair<std::int64_t, std::int64_t>> want;
    };
    // u picks how the sale is paid: 2 is cash, 3 and 7 are card, and 8 is split. A split of
    // 1,250,000 is 600,000 cash and the rest card. A split under 200,000 goes wholly to card.
    const Case cases[] = {
        {"cash", 2, 500'000, {{cash, 500'000}}},
        {"card", 3, 500'000, {{card, 500'000}}},
        {"card at 7", 7, 90'000, {{card, 90'000}}},
        {"split", 8, 1'250'000, {{cash, 600'000}, {card, 650'000}}},
        {"split under 200,000 is all card", 8, 150'000, {{card, 150'000}}},
        {"split of exactly 200,000", 8, 200'000, {{cash, 100'000}, {card, 100'000}}},
    };
    for (const Case& c : cases) {
        InvoiceInput sale;
        demo_pay_sale(sale, c.u, c.total, cash, card);
        std::vector<std::pair<std::int64_t, std::int64_t>> got;
        for (const InvoicePaymentInput& p : sale.payments) got.emplace_back(p.account_id, p.amount);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// Builds a DemoShop in memory, with ids offset by role: customers from 100, suppliers from 200,
// vehicles from 300, products from 400 and labour from 500. This lets the plan functions run
// without a database. An owner number n becomes party 99+n, which is customer_ids[n-1].
DemoShop fake_shop() {
    DemoShop shop;
    shop.now = 1'700'000'000;
    shop.cash_id = 1, shop.bank_id = 2, shop.card_id = 3;
    for (std::size_t i = 0; i < 5; ++i) shop.customer_ids[i] = 100 + static_cast<std::int64_t>(i);
    for (std::size_t i = 0; i < 3; ++i) shop.supplier_ids[i] = 200 + static_cast<std::int64_t>(i);
    for (const auto& row : kDemoVehicles) {
        const std::optional<std::int64_t> owner = row.owner ? std::optional<std::int64_t>(99 + row.owner) : std::nullopt;
        shop.vehicles.push_back({owner, 300 + static_cast<std::int64_t>(shop.vehicles.size()), &row});
    }
    for (const auto& row : kDemoProducts) shop.products.push_back({400 + static_cast<std::int64_t>(shop.products.size()), &row});
    for (const auto& row : kDemoLabour) shop.labour.push_back({500 + static_cast<std::int64_t>(shop.labour.size()), &row});
    return shop;
}

// The stock callback reports 0 for every product, so the sale is dropped.
TEST(DemoRules, ASaleWithNothingInStockIsDroppedAfterItsProductDraws) {
    DemoShop shop = fake_shop();
    const auto sale = plan_demo_sale(shop, 10, 0, 3, [](std::int64_t) { return 0; });
    EXPECT_FALSE(sale.has_value());
    // m, then p and quantity per attempt: nothing more.
    DemoRandom replay(kDemoMainSeed);
    // The replay takes one draw for the attempt count and two per attempt. shop.main must then sit
    // at the same point, and the visit generator must still give its first value, meaning it was
    // never drawn from.
    const std::uint32_t attempts = replay.below(3) + 1;
    for (std::uint32_t a = 0; a < 2 * attempts; ++a) replay.next();
    EXPECT_EQ(shop.main.next(), replay.next());
    EXPECT_EQ(shop.visit.next(), DemoRandom(kDemoVisitSeed).next());
}

TEST(DemoRules, PlannedSalesKeepTheStoreRules) {
    DemoShop shop = fake_shop();
    // Every product reports a million in stock, so no sale may be dropped: all 45 days times 5
    // sales must be planned.
    const auto plenty = [](std::int64_t) { return std::int64_t{1'000'000}; };
    int written = 0;
    for (int day = 44; day >= 0; --day) {
        for (int i = 0; i < 5; ++i) {
            const auto sale = plan_demo_sale(shop, day, i, 5, plenty);
            ASSERT_TRUE(sale.has_value());
            ++written;
            std::int64_t total = 0, paid = 0;
            for (const InvoiceItemInput& line : sale->items) {
                // Each line's amount after its deduction is added up, and the payments must not
                // exceed that total.
                total += line_amount(line.quantity, line.unit_price) - line.deduction;
                EXPECT_LE(line.deduction, line_amount(line.quantity, line.unit_price));
                if (line.next_odometer) {
                    ASSERT_TRUE(sale->odometer.has_value());
                    EXPECT_GT(*line.next_odometer, *sale->odometer);
                }
            }
            for (const InvoicePaymentInput& p : sale->payments) {
                EXPECT_GT(p.amount, 0);
                paid += p.amount;
            }
            EXPECT_LE(paid, total);
            if (paid < total) EXPECT_TRUE(sale->party_id.has_value()) << "an owed sale needs a customer";
            if (sale->odometer) EXPECT_TRUE(sale->vehicle_id.has_value());
            // Every planned sale falls before the day's base time.
            EXPECT_LT(sale->at, demo_base_time(shop.now, day));
        }
    }
    EXPECT_EQ(written, 45 * 5);
}

TEST(DemoRules, Purchases) {
    DemoShop shop = fake_shop();
    const auto items = demo_opening_items(3);
    ASSERT_EQ(items.size(), 7u);  // rows 13 to 19
    // The first item is product index 12, that is row 13, with a quantity of 60.
    EXPECT_EQ(items.front(), (std::pair<int, std::int64_t>{12, 60}));
    const auto purchase = plan_demo_purchase(shop, 202, shop.bank_id, 10, items, 100);
    ASSERT_TRUE(purchase.has_value());
    std::int64_t total = 0;
    // quantity/1000 times unit price gives each line's amount. The single payment is that total
    // rounded down to a whole 100,000.
    for (const InvoiceItemInput& line : purchase->items) total += line.quantity / 1000 * line.unit_price;
    ASSERT_EQ(purchase->payments.size(), 1u);
    EXPECT_EQ(purchase->payments[0].amount, total / 100'000 * 100'000);
    // An empty item list gives no purchase.
    EXPECT_FALSE(plan_demo_purchase(shop, 202, shop.bank_id, 10, {}, 50).has_value());

    // Under 60 % of the target is topped up; at 60 % it is not.
    const auto restock = demo_restock_items(shop, 2, [&](std::int64_t id) {
        // Product 8 at 9,599 is just under 60% of a 16-unit target (9,600), so it is topped up by
        // 16 - 9 = 7 whole units. Product 9 at 8,400 is not topped up.
        return id == shop.products[8].id ? std::int64_t{9'599} : shop.products[9].id == id ? 8'400 : 30'000;
    });
    EXPECT_EQ(restock, (DemoPurchaseItems{{8, 16 - 9}}));
}

TEST(DemoRules, OpenInvoiceDataIsCompactWithSortedKeys) {
    // Keys are sorted at every level with no spaces. Each line gets a quantity of 1000, a zero
    // deduction, an empty title and a null nextTyped.
    EXPECT_EQ(demo_draft_data(23'620, {{13, 240'000}, {20, 150'000}}),
              R"({"lines":[{"deduction":0,"nextTyped":null,"productId":13,"quantity":1000,"title":"","unitPrice":240000},)"
              R"({"deduction":0,"nextTyped":null,"productId":20,"quantity":1000,"title":"","unitPrice":150000}],)"
              R"("note":"","odometer":23620})");
}

}  // namespace
}  // namespace kilomark
