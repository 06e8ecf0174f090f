/*
 * Checks get_invoice and list_invoices on invoices written through save_invoice or straight into
 * the tables. get_invoice gives the head fields in a fixed key order, with lines, payments, a
 * summary of the first titles and a search text built from titles, codes, plate and model. Names
 * of a turned-off party or vehicle still appear. list_invoices takes a half-open period with
 * optional kind and party filters. It gives at most 2000 rows, newest first, with ties going to
 * the higher id.
 */
#include <gtest/gtest.h>

#include "sales_fixture.h"

namespace kilomark {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using testing::hand_line;
using testing::kBank;
using testing::kCash;
using testing::paid;
using testing::product_line;
using testing::sale;
using testing::SalesShop;

// Line amounts are quantity times price over 1000: 1500 at 200 is 300; 1000 at 100 less the
// deduction of 10 is 90; the three hand lines at 1 add 3. That makes 393, of which 100 is paid to
// the bank and 50 in cash.
TEST(InvoiceRead, WholeInvoiceWithLinesPaymentsAndSearchText) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto oil = shop.add_product({{"name", "روغن"}, {"code", "R1"}, {"trackStock", false}});
    const auto car = shop.add_vehicle("12 ب 345 ایران 67", {{"model", "پژو"}});
    const auto id = shop.save_invoice(
        sale({product_line(oil, 1500, 200, {{"nextOdometer", 9000}}), hand_line("اجرت", 1000, 100, {{"deduction", 10}}),
              hand_line("c", 1000, 1), hand_line("d", 1000, 1), hand_line("e", 1000, 1)},
             {{"partyId", customer}, {"vehicleId", car}, {"odometer", 5000}, {"note", "n"},
              {"payments", {paid(kBank, 100), paid(kCash, 50)}}}));
    // The vehicle is deleted and the party turned off after the write; the read below must still
    // show both names.
    shop.ok("delete_vehicle", {{"id", car}});
    auto conn = shop.connect();
    conn.execute("UPDATE parties SET active=0");

    const auto invoice = ordered_json::parse(shop.call("get_invoice", {{"id", id}}).json);
    ordered_json head = invoice;
    head.erase("items");
    head.erase("payments");
    // The summary takes the first three titles. In searchText each title is followed by its code,
    // so the hand lines, which have empty codes, leave double spaces. The plate then follows both
    // as typed and with its spaces removed, then the model.
    EXPECT_EQ(head.dump(), ordered_json({{"id", id}, {"kind", "sale"}, {"number", 1}, {"at", 1'700'000'000},
                                         {"partyId", customer}, {"partyName", "مشتری"}, {"itemsAmount", 393},
                                         {"discountAmount", 0}, {"totalAmount", 393}, {"paidAmount", 150},
                                         {"status", "active"}, {"note", "n"}, {"itemCount", 5},
                                         {"summary", "روغن، اجرت، c"},
                                         {"searchText", "روغن R1 اجرت  c  d  e  12 ب 345 ایران 67 12ب34567 پژو"},
                                         {"vehicleId", car}, {"vehiclePlate", "12 ب 345 ایران 67"},
                                         {"vehicleModel", "پژو"}, {"odometer", 5000}, {"partyPhone", "مشتری-phone"},
                                         {"partyAddress", "مشتری-address"}})
                              .dump());
    // The product line takes its code and title from the product and gets the default unit. It
    // keeps its nextOdometer and shows a deduction of 0.
    EXPECT_EQ(invoice["items"][0].dump(), ordered_json({{"id", 1}, {"productId", oil}, {"code", "R1"}, {"title", "روغن"},
                                                        {"unit", "عدد"}, {"quantity", 1500}, {"unitPrice", 200},
                                                        {"totalAmount", 300}, {"nextOdometer", 9000}, {"deduction", 0}})
                                              .dump());
    // A hand line has no product, so its productId is null and its code is empty.
    EXPECT_EQ(invoice["items"][1]["productId"], nullptr);
    EXPECT_EQ(invoice["items"][1]["code"], "");
    // Payments come in the order given, with ids 1 and 2 and the account's name. kBank is account
    // 2 and kCash is account 1.
    EXPECT_EQ(invoice["payments"].dump(),
              R"([{"id":1,"accountId":2,"accountName":"حساب بانکی","amount":100},)"
              R"({"id":2,"accountId":1,"accountName":"صندوق","amount":50}])");

    EXPECT_EQ(shop.refused("get_invoice", {{"id", 99}}), "فاکتور پیدا نشد");
}

// With no party, partyId and partyName are null while phone and address are empty texts. An
// odometer that was never given reads as null.
TEST(InvoiceRead, WalkInInvoiceWithAVehicleAndNoParty) {
    SalesShop shop;
    const auto car = shop.add_vehicle("12 ب 345");
    const auto id = shop.save_invoice(sale({hand_line("x", 1000, 10)}, {{"vehicleId", car}, {"payments", {paid(kCash, 10)}}}));
    const auto invoice = shop.ok("get_invoice", {{"id", id}});
    EXPECT_EQ(invoice["partyId"], nullptr);
    EXPECT_EQ(invoice["partyName"], nullptr);
    EXPECT_EQ(invoice["partyPhone"], "");
    EXPECT_EQ(invoice["partyAddress"], "");
    EXPECT_EQ(invoice["odometer"], nullptr);
}

// The invoice row is written directly with no lines. Its searchText has no titles, so it starts
// with the space before the plate. The summary is empty and the count is 0.
TEST(InvoiceRead, AVehicleInvoiceWithoutLinesSearchesByTheVehicleAlone) {
    SalesShop shop;
    const auto car = shop.add_vehicle("12 ب 345 ایران 67", {{"model", "پژو"}});
    auto conn = shop.connect();
    conn.run("INSERT INTO invoices(id, kind, number, at, items_amount, total_amount, created_at, vehicle_id)"
             " VALUES (7, 'sale', 1, 100, 0, 0, 1, ?1)",
             car);
    const auto invoice = shop.ok("get_invoice", {{"id", 7}});
    EXPECT_EQ(invoice["searchText"], " 12 ب 345 ایران 67 12ب34567 پژو");
    EXPECT_EQ(invoice["summary"], "");
    EXPECT_EQ(invoice["itemCount"], 0);
    EXPECT_TRUE(invoice["items"].empty());
    // The half-open period [100, 101) holds only this invoice, so the list shows it with the same
    // searchText.
    const auto listed = shop.ok("list_invoices", {{"from", 100}, {"to", 101}});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["searchText"], invoice["searchText"]);
}

TEST(InvoiceRead, ListAnswersTheNewest2000) {
    SalesShop shop;
    auto conn = shop.connect();
    // 2001 invoices are made with ids 1 to 2001 and at = 1000 + id, so a higher id is also newer.
    conn.execute(
        "INSERT INTO invoices(id, kind, number, at, items_amount, total_amount, created_at)"
        " WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 2001)"
        " SELECT k, 'sale', k, 1000 + k, 0, 0, 1 FROM n;");
    const auto rows = shop.ok("list_invoices", {{"from", 0}, {"to", 1'000'000}});
    // The list stops at 2000 newest first: it starts at id 2001 and ends at id 2.
    ASSERT_EQ(rows.size(), 2000u);
    EXPECT_EQ(rows.front()["id"], 2001);
    EXPECT_EQ(rows.back()["id"], 2) << "the oldest invoice is the one left out";
}

TEST(InvoiceRead, ListFiltersPeriodAndOrder) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto other = shop.add_party("دیگری");
    const std::int64_t t = 1'700'000'000;
    const auto write = [&](const char* kind, std::int64_t party, std::int64_t at) {
        return shop.save_invoice({{"kind", kind}, {"partyId", party}, {"at", at}, {"items", {hand_line("x", 1000, 10)}}});
    };
    // a and b share time t, c is 10 seconds later and d is 10 seconds earlier. Cancelling a does
    // not drop it from the list.
    const auto a = write("sale", customer, t);
    const auto b = write("purchase", customer, t);
    const auto c = write("sale", other, t + 10);
    const auto d = write("sale", customer, t - 10);
    shop.ok("cancel_invoice", {{"id", a}});
    const auto ids = [&](json args) {
        std::vector<std::int64_t> out;
        for (const auto& row : shop.ok("list_invoices", args)) out.push_back(row["id"].get<std::int64_t>());
        return out;
    };
    struct Case {
        const char* name;
        json args;
        std::vector<std::int64_t> want;
    };
    // On the tie at t, b comes before a because of its higher id. to = t+10 leaves c out because
    // the period is half-open. The kind is matched byte for byte, so "Sale" lists nothing.
    const Case cases[] = {
        {"no filters: newest first, higher id first on a tie", {{"from", t - 10}, {"to", t + 11}}, {c, b, a, d}},
        {"filters given as null", {{"kind", nullptr}, {"partyId", nullptr}, {"from", t - 10}, {"to", t + 11}}, {c, b, a, d}},
        {"the period is half-open", {{"from", t - 10}, {"to", t + 10}}, {b, a, d}},
        {"from equal to to", {{"from", t}, {"to", t}}, {}},
        {"one kind", {{"kind", "purchase"}, {"from", t - 10}, {"to", t + 11}}, {b}},
        {"one party", {{"partyId", customer}, {"kind", "sale"}, {"from", t - 10}, {"to", t + 11}}, {a, d}},
        {"an unknown kind lists nothing", {{"kind", "Sale"}, {"from", t - 10}, {"to", t + 11}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.args), c.want) << c.name;
    // Only a fits sale, customer and [t, t+1); it is listed with status cancelled and keeps its
    // line count.
    const auto cancelled = shop.ok("list_invoices", {{"kind", "sale"}, {"partyId", customer}, {"from", t}, {"to", t + 1}})[0];
    EXPECT_EQ(cancelled["status"], "cancelled");
    EXPECT_EQ(cancelled["itemCount"], 1);
    // Leaving out from is refused by the argument reader, which names the key.
    EXPECT_EQ(shop.refused("list_invoices", {{"to", t}}),
              "invalid args `from` for command `list_invoices`: command list_invoices missing required key from");
}

}  // namespace
}  // namespace kilomark
