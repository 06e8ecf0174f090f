/*
 * Checks save_invoice and its helpers line_amount, sum_line_amounts and write_invoice through the
 * SalesShop fixture. Refusals run in a fixed order and must store nothing. A write that fails part
 * way must undo everything, including the number it would have used. Stored rows are checked too:
 * line amounts rounded half up, purchase unit costs, fields taken from the product, stock
 * movements, per-kind numbers, the date limit against a given clock, and how the record arguments
 * are read.
 */
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/command_error.h"
#include "commands/sales/invoice_amounts.h"
#include "commands/sales/invoice_write.h"
#include "ledger/input_checks.h"
#include "ledger/row_limits.h"
#include "sales_fixture.h"

namespace kilomark {
namespace {

using testing::hand_line;
using testing::kBank;
using testing::kCash;
using testing::paid;
using testing::product_line;
using testing::purchase;
using testing::sale;
using testing::SalesShop;

// Everything an invoice can leave behind, as one text.
std::string footprint(SalesShop& shop) {
    // Drafts are counted because a saved sale deletes its vehicle's draft. Buy prices are joined
    // because a purchase changes them without adding rows.
    return shop.query(
        "SELECT (SELECT COUNT(*) FROM invoices) || ' ' || (SELECT COUNT(*) FROM invoice_items) || ' ' ||"
        " (SELECT COUNT(*) FROM stock_movements) || ' ' || (SELECT COUNT(*) FROM transactions) || ' ' ||"
        " (SELECT COUNT(*) FROM invoice_drafts) || ' ' || (SELECT group_concat(buy_price) FROM products)");
}

// Many inputs below would fail more than one check. The expected text shows which check runs
// first: a vehicle on a purchase is refused before id 999 is looked up, a zero quantity before the
// deleted product is read, and an out-of-range next km before the vehicle test.
TEST(InvoiceWrite, RefusalsInCheckOrderLeaveNothingStored) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto gone = shop.add_party("رفته", false);
    const auto oil = shop.add_product({{"name", "روغن"}, {"stock", 1500}, {"buyPrice", 40}});
    const auto deleted = shop.add_product({{"name", "قدیمی"}});
    shop.ok("delete_product", {{"id", deleted}});
    const auto car = shop.add_vehicle("12 ب 345 ایران 67");
    // A draft exists for car, so a sale on car that wrongly went through would delete it and
    // change the footprint.
    shop.ok("save_invoice_draft", {{"input", {{"vehicleId", car}, {"data", "{}"}, {"itemCount", 1}, {"totalAmount", 5}}}});
    auto conn = shop.connect();
    // Account 3 is made turned off for the deleted-account payment case.
    conn.execute("INSERT INTO accounts(id, name, kind, active, created_at) VALUES (3, 'old', 'cash', 0, 0)");
    const std::string before = footprint(shop);

    using nlohmann::json;
    const json line = product_line(oil, 1000, 100);
    const json on_car = {{"vehicleId", car}, {"odometer", 5000}, {"partyId", customer}};
    // Free lines of 10^15 thousandths each: the 9224th takes the summed quantity past 64 bits.
    json past_64_bits = json::array();
    // Every line is free, so only the summed quantity overflows. 9223 lines make 9.223e18, which
    // still fits under INT64_MAX (about 9.2234e18), while 9224 do not. Oil's stock of 1500 would
    // refuse the sale anyway, so the overflow check must come first.
    for (int i = 0; i < 9224; ++i) past_64_bits.push_back(product_line(oil, 1'000'000'000'000'000, 0));
    struct Case {
        const char* name;
        json input;
        std::string want;
    };
    // line is one unit at 100, giving an amount of 100. The discount of 101, a deduction of 101
    // and payments of 60+41 each go past it. Paying 99 leaves 1 on credit with no customer. 10^15
    // thousandths at 10^7 come to 10^19, past 64 bits. 1000+501 thousandths need more than the
    // 1500 on hand, and the text shows the stock in units as 1.5.
    const Case cases[] = {
        {"kind compared byte for byte", sale({line}, {{"kind", "Sale"}}), "نوع فاکتور نامعتبر است"},
        {"no lines", sale(json::array()), "دستکم یک قلم به فاکتور اضافه کنید"},
        {"deactivated party", sale({line}, {{"partyId", gone}}), "طرفحساب پیدا نشد"},
        {"vehicle on a purchase, before it is looked up", purchase({line}, {{"vehicleId", 999}}),
         "خودرو فقط روی فاکتور فروش ثبت میشود"},
        {"unknown vehicle", sale({line}, {{"vehicleId", 999}}), "خودرو پیدا نشد"},
        {"odometer without vehicle", sale({line}, {{"odometer", 10}}), "برای ثبت کیلومتر، خودرو را انتخاب کنید"},
        {"negative odometer", sale({line}, {{"vehicleId", car}, {"odometer", -1}}), "کیلومتر فعلی نامعتبر است"},
        {"odometer of eight digits", sale({line}, {{"vehicleId", car}, {"odometer", 10'000'000}}),
         "کیلومتر فعلی نامعتبر است"},
        {"zero quantity, before the product is read", sale({product_line(deleted, 0, 100)}), "تعداد را وارد کنید"},
        {"negative price", sale({product_line(oil, 1000, -1)}), "قیمت نمیتواند منفی باشد"},
        {"deactivated product", sale({product_line(deleted, 1000, 100)}), "کالا پیدا نشد"},
        {"hand line without title", sale({hand_line(" \t ", 1000, 100)}), "شرح قلم را وارد کنید"},
        {"a later bad line refuses the whole invoice", sale({line, hand_line("", 1000, 100)}),
         "شرح قلم را وارد کنید"},
        {"next km without vehicle", sale({product_line(oil, 1000, 100, {{"nextOdometer", 9000}})}),
         "برای کیلومتر بعدی، خودرو را انتخاب کنید"},
        {"next km without odometer",
         sale({product_line(oil, 1000, 100, {{"nextOdometer", 9000}})}, {{"vehicleId", car}}),
         "برای کیلومتر بعدی، کیلومتر فعلی خودرو را وارد کنید"},
        {"next km equal to the odometer", sale({product_line(oil, 1000, 100, {{"nextOdometer", 5000}})}, on_car),
         "کیلومتر بعدی «روغن» باید بیشتر از کیلومتر فعلی باشد"},
        {"next km out of range, before the vehicle check",
         sale({product_line(oil, 1000, 100, {{"nextOdometer", max_next_kilometre + 1}})}), "کیلومتر بعدی «روغن» نامعتبر است"},
        {"negative next km", sale({product_line(oil, 1000, 100, {{"nextOdometer", -1}})}, on_car),
         "کیلومتر بعدی «روغن» نامعتبر است"},
        {"deduction above the line", sale({product_line(oil, 1000, 100, {{"deduction", 101}})}, on_car),
         "کسر «روغن» بیشتر از مبلغ همان قلم است"},
        {"line amount beyond 64 bits", sale({hand_line("x", 1'000'000'000'000'000, 10'000'000)}, on_car),
         "جمع فاکتور بیش از اندازه بزرگ است"},
        {"discount above the items", sale({line}, {{"discountAmount", 101}, {"partyId", customer}}),
         "تخفیف بیشتر از جمع فاکتور است"},
        {"payment amount before its account", sale({line}, {{"payments", {paid(3, 0)}}}), "مبلغ پرداخت را وارد کنید"},
        {"payment into a deleted account", sale({line}, {{"payments", {paid(3, 100)}}}), "حساب پیدا نشد"},
        {"paid more than the total", sale({line}, {{"payments", {paid(kCash, 60), paid(kBank, 41)}}}),
         "مبلغ پرداختی بیشتر از مبلغ فاکتور است"},
        {"walk-in sale on credit", sale({line}, {{"payments", {paid(kCash, 99)}}}),
         "برای فروش نسیه، مشتری را انتخاب کنید"},
        {"walk-in purchase on credit", purchase({line}), "برای خرید نسیه، تأمینکننده را انتخاب کنید"},
        {"summed quantity of a product past 64 bits", sale(past_64_bits, {{"partyId", customer}}),
         "تعداد بیش از اندازه بزرگ است"},
        {"stock compared with the summed quantity",
         sale({product_line(oil, 1000, 100), product_line(oil, 501, 100)}, {{"partyId", customer}}),
         "موجودی «روغن» کافی نیست (موجودی: 1.5)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shop.refused("save_invoice", {{"input", c.input}}), c.want) << c.name;
        EXPECT_EQ(footprint(shop), before) << c.name << ": something was stored";
    }
    // Selling exactly the stock passes; the walk-in sale paid in full in two accounts is fine.
    shop.save_invoice(sale({product_line(oil, 1000, 100), product_line(oil, 500, 100)},
                           {{"payments", {paid(kCash, 100), paid(kBank, 50)}}}));
    EXPECT_EQ(shop.stock_of(oil), 0);
    // A walk-in sale writes one receipt per payment, each with its account and no party.
    EXPECT_EQ(shop.query("SELECT group_concat(kind || ':' || amount || ':' || account_id || ':' || "
                         "COALESCE(party_id, 'none')) FROM transactions"),
              "receipt:100:1:none,receipt:50:2:none");
}

TEST(InvoiceWrite, AFailedWriteStoresNothingAndUsesNoNumber) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto oil = shop.add_product({{"name", "روغن"}, {"stock", 5000}, {"buyPrice", 40}});
    const auto car = shop.add_vehicle("12 ب 345 ایران 67");
    // As in the refusal test, the draft makes a wrongly deleted draft show in the footprint.
    shop.ok("save_invoice_draft", {{"input", {{"vehicleId", car}, {"data", "{}"}, {"itemCount", 1}, {"totalAmount", 5}}}});
    const std::string before = footprint(shop);

    using nlohmann::json;
    struct Case {
        const char* name;
        const char* failing_write;  // a trigger that makes one write fail
        json input;
        std::string want;
    };
    // The first trigger fails every insert into transactions, after the invoice, its line and its
    // movement are written. The second fails the buy price a purchase sets, under its own prefix.
    const Case cases[] = {
        {"the last payment row fails",
         "CREATE TRIGGER fail BEFORE INSERT ON transactions BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
         sale({product_line(oil, 1000, 100)},
              {{"partyId", customer}, {"vehicleId", car}, {"payments", {paid(kCash, 10), paid(kBank, 20)}}}),
         "ثبت فاکتور ناموفق بود: disk full"},
        {"the buy price a purchase sets fails with its own text",
         "CREATE TRIGGER fail BEFORE UPDATE OF buy_price ON products BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
         purchase({product_line(oil, 1000, 100)}, {{"partyId", customer}}), "ذخیره قیمت خرید ناموفق بود: disk full"},
    };
    auto conn = shop.connect();
    for (const auto& c : cases) {
        conn.execute(c.failing_write);
        EXPECT_EQ(shop.refused("save_invoice", {{"input", c.input}}), c.want) << c.name;
        conn.execute("DROP TRIGGER fail;");
        EXPECT_EQ(footprint(shop), before) << c.name << ": something was stored";
    }
    const auto id = shop.save_invoice(sale({product_line(oil, 1000, 100)}, {{"partyId", customer}, {"vehicleId", car}}));
    // After both failures the first stored sale still gets number 1.
    EXPECT_EQ(shop.ok("get_invoice", {{"id", id}})["number"], 1) << "a failed write uses up no number";
}

TEST(InvoiceWrite, OdometerBoundsThatPass) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto car = shop.add_vehicle("12 ب 345");
    struct Case {
        const char* name;
        std::int64_t odometer;
        std::optional<std::int64_t> next;
    };
    // A reading may be 0 through 9,999,999. A next kilometre only has to be above the reading and
    // at most max_next_kilometre, even past the largest reading.
    const Case cases[] = {
        {"zero", 0, std::nullopt},
        {"seven nines", 9'999'999, std::nullopt},
        {"next one more than the reading", 5000, 5001},
        {"next past the largest reading", 0, 10'000'000},
        {"next at the top of the range", 9'999'999, max_next_kilometre},
    };
    for (const auto& c : cases) {
        nlohmann::json line = hand_line("کار", 1000, 10);
        if (c.next) line["nextOdometer"] = *c.next;
        const auto id = shop.save_invoice(sale({line}, {{"partyId", customer}, {"vehicleId", car}, {"odometer", c.odometer}}));
        const auto invoice = shop.ok("get_invoice", {{"id", id}});
        EXPECT_EQ(invoice["odometer"], c.odometer) << c.name;
        // Without a next kilometre, the line's nextOdometer reads as null.
        EXPECT_EQ(invoice["items"][0]["nextOdometer"], c.next ? nlohmann::json(*c.next) : nlohmann::json()) << c.name;
    }
}

// The interface proposes a product line's next kilometre as the reading plus the product's interval: every
// interval the product form stores, on every reading a sale takes, gives a next kilometre the sale takes.
TEST(InvoiceWrite, EveryStoredIntervalOnEveryReadingIsSold) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto car = shop.add_vehicle("12 ب 345");
    // The largest sum, twice max_kilometres, has to pass the next-kilometre range check, and the
    // smallest, 2, has to pass as well.
    for (const std::int64_t interval : {std::int64_t{1}, max_kilometres}) {
        const auto product = shop.add_product(
            {{"name", "روغن " + std::to_string(interval)}, {"trackStock", false}, {"serviceIntervalKm", interval}});
        for (const std::int64_t reading : {std::int64_t{1}, max_kilometres}) {
            const auto next = reading + interval;
            const auto id = shop.save_invoice(sale({product_line(product, 1000, 10, {{"nextOdometer", next}})},
                                                   {{"partyId", customer}, {"vehicleId", car}, {"odometer", reading}}));
            EXPECT_EQ(shop.ok("get_invoice", {{"id", id}})["items"][0]["nextOdometer"], next)
                << "interval " << interval << " on reading " << reading;
        }
    }
}

TEST(InvoiceWrite, LineAmountsRoundHalfUp) {
    struct Case {
        const char* name;
        std::int64_t quantity, unit_price, want;
    };
    // 1500 × 333 = 499,500 thousandths, or 499.5, which rounds up to 500. 1 × 499 is 0.499, which
    // rounds down to 0. 1 × 500 is exactly 0.5, which rounds up to 1.
    const Case cases[] = {
        {"one and a half at 333", 1500, 333, 500},
        {"a thousandth at 499 rounds down", 1, 499, 0},
        {"a thousandth at 500 rounds up", 1, 500, 1},
        {"whole units", 3000, 250, 750},
    };
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    for (const auto& c : cases) {
        const auto id = shop.save_invoice(sale({hand_line("کار", c.quantity, c.unit_price)}, {{"partyId", customer}}));
        const auto invoice = shop.ok("get_invoice", {{"id", id}});
        EXPECT_EQ(invoice["items"][0]["totalAmount"], c.want) << c.name;
        EXPECT_EQ(invoice["totalAmount"], c.want) << c.name;
    }
    // 10^15 × 10^7 / 1000 = 10^19 cannot fit, so the amount stays at INT64_MAX instead of
    // wrapping.
    EXPECT_EQ(line_amount(1'000'000'000'000'000, 10'000'000), INT64_MAX) << "held at the largest value";
    const std::pair<std::int64_t, std::int64_t> lines[] = {{333, 1500}, {500, 1}, {499, 1}};
    // Each line is rounded before summing, giving 500 + 1 + 0 = 501. Summing the exact 500.499
    // first would give 500.
    EXPECT_EQ(sum_line_amounts(lines), 501);
}

TEST(InvoiceWrite, PurchaseUnitCostsCarryDeductionAndDiscount) {
    struct Case {
        const char* name;
        std::int64_t quantity, unit_price, deduction, discount, want_cost;
    };
    // 3000 at 100 is 300. Less a deduction of 10 that leaves 290, and 290 / 3 = 96.67 rounds to
    // 97. Taking the whole discount of 29 as well leaves 261, and 261 / 3 = 87. 2000 at 100 less
    // 50 leaves 150, and 150 / 2 = 75.
    const Case cases[] = {
        {"plain line costs its price", 3000, 100, 0, 0, 100},
        {"deduction spread per unit, half up", 3000, 100, 10, 0, 97},
        {"deduction then the discount share", 3000, 100, 10, 29, 87},
        {"discount alone", 2000, 100, 0, 50, 75},
    };
    SalesShop shop;
    const auto supplier = shop.add_party("تأمین");
    for (const auto& c : cases) {
        const auto id = shop.save_invoice(purchase({hand_line("قطعه", c.quantity, c.unit_price, {{"deduction", c.deduction}})},
                                                   {{"partyId", supplier}, {"discountAmount", c.discount}}));
        EXPECT_EQ(shop.query("SELECT unit_cost FROM invoice_items WHERE invoice_id=" + std::to_string(id)),
                  std::to_string(c.want_cost))
            << c.name;
    }
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM stock_movements"), 0) << "hand lines move no stock";
}

TEST(InvoiceWrite, SaleWritesLinesMovementsAndTakesProductFields) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto oil = shop.add_product({{"name", "روغن"}, {"code", "R-1"}, {"unit", "لیتر"}, {"buyPrice", 40},
                                       {"stock", 5000}, {"serviceName", "تعویض روغن"}});
    const auto labour = shop.add_product({{"name", "اجرت"}, {"trackStock", false}});
    const auto car = shop.add_vehicle("11 ج 111 ایران 11");
    shop.ok("save_invoice_draft", {{"input", {{"vehicleId", car}, {"data", "[]"}, {"itemCount", 1}, {"totalAmount", 5}}}});

    // The title sent with the oil line is replaced by the product's name. Oil: 4000 at 100 = 400,
    // with unit_cost at its buy price of 40. Labour: 1000 at 300 less 50 = 250, with cost 0 and
    // its code, unit and empty service name taken from the product. Items come to 650; less the
    // discount of 10 the total is 640. The note is trimmed.
    const auto id = shop.save_invoice(sale({product_line(oil, 4000, 100, {{"title", "ignored"}, {"nextOdometer", 15000}}),
                                            product_line(labour, 1000, 300, {{"deduction", 50}})},
                                           {{"partyId", customer}, {"vehicleId", car}, {"odometer", 10000},
                                            {"note", "  یادداشت  "}, {"discountAmount", 10}}));
    EXPECT_EQ(shop.query("SELECT group_concat(title || '|' || unit || '|' || code || '|' || service_name || '|' ||"
                         " unit_cost || '|' || total_amount || '|' || COALESCE(next_odometer, '-'), ';')"
                         " FROM invoice_items"),
              "روغن|لیتر|R-1|تعویض روغن|40|400|15000;اجرت|عدد|1001||0|250|-");
    EXPECT_EQ(shop.query("SELECT kind || ' ' || number || ' ' || items_amount || ' ' || discount_amount || ' ' ||"
                         " total_amount || ' ' || note || ' ' || odometer FROM invoices"),
              "sale 1 650 10 640 یادداشت 10000");
    // 5000 − 4000 leaves 1000. Labour does not track stock, so it gets no movement.
    EXPECT_EQ(shop.stock_of(oil), 1000);
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM stock_movements WHERE product_id=" + std::to_string(labour)), 0);
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM invoice_drafts"), 0) << "the sale ends the vehicle's open invoice";
    EXPECT_EQ(id, 1);
}

TEST(InvoiceWrite, NumbersArePerKindAndNeverReused) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    // Sales and purchases are numbered apart, so the first of each is 1.
    const auto first_sale = shop.save_invoice(sale({hand_line("x", 1000, 10)}, {{"partyId", customer}}));
    const auto first_purchase = shop.save_invoice(purchase({hand_line("x", 1000, 10)}, {{"partyId", customer}}));
    const auto second_sale = shop.save_invoice(sale({hand_line("x", 1000, 10)}, {{"partyId", customer}}));
    shop.ok("cancel_invoice", {{"id", second_sale}});
    // The cancelled second sale keeps number 2, so the next sale gets 3, not 2.
    const auto third_sale = shop.save_invoice(sale({hand_line("x", 1000, 10)}, {{"partyId", customer}}));
    const auto number = [&](std::int64_t id) {
        return shop.ok("get_invoice", {{"id", id}})["number"].get<std::int64_t>();
    };
    EXPECT_EQ(number(first_sale), 1);
    EXPECT_EQ(number(first_purchase), 1);
    EXPECT_EQ(number(second_sale), 2);
    EXPECT_EQ(number(third_sale), 3) << "the cancelled sale keeps its number";
}

TEST(InvoiceWrite, DateBoundUsesTheGivenClock) {
    SalesShop shop;
    auto conn = shop.connect();
    // write_invoice is called directly with a chosen now, which checks the date limit without the
    // fixture's clock.
    InvoiceInput input;
    input.kind = "purchase";
    input.party_id = shop.add_party("تأمین");
    input.items.push_back({std::nullopt, "x", 1000, 10, std::nullopt, 0});
    const std::int64_t now = 1'700'000'000;
    // The limit is now plus 43,200 seconds, twelve hours, and one more second is refused.
    input.at = now + 43'200;
    EXPECT_GT(write_invoice(conn, input, now), 0) << "twelve hours ahead passes";
    input.at = now + 43'201;
    try {
        write_invoice(conn, input, now);
        ADD_FAILURE() << "one second more must be refused";
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "تاریخ نمیتواند در آینده باشد");
    }
    // kEarliestDate is far in the past but accepted as the calendar's first day.
    input.at = kEarliestDate;
    EXPECT_GT(write_invoice(conn, input, now), 0) << "the calendar's first day passes";
    // created_at takes now, not the invoice's at, for both stored invoices.
    EXPECT_EQ(shop.query("SELECT group_concat(created_at) FROM invoices"), "1700000000,1700000000");
}

TEST(InvoiceWrite, RecordsAcceptTheArrayFormAndRefuseBadTypes) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    using nlohmann::json;
    // The array form gives the fields by position: kind, partyId, at, items, discount, payments.
    // Its line [null, title, 1000, 70] is a hand line worth 70, paid in full to kCash.
    const json as_arrays = json::array({"sale", customer, 1'700'000'000, json::array({json::array({nullptr, "کار", 1000, 70})}),
                                        0, json::array({json::array({kCash, 70})})});
    EXPECT_GT(shop.save_invoice(as_arrays), 0);
    EXPECT_EQ(shop.query("SELECT title || ' ' || total_amount FROM invoice_items"), "کار 70");

    // A text where at needs a number is refused by the argument reader under the input argument.
    const std::string wrong_type = shop.refused("save_invoice", {{"input", {{"kind", "sale"}, {"at", "now"}, {"items", json::array()}}}});
    EXPECT_EQ(wrong_type.rfind("invalid args `input` for command `save_invoice`", 0), 0u) << wrong_type;
    const std::string not_a_record = shop.refused("save_invoice", {{"input", 5}});
    EXPECT_NE(not_a_record.find("struct InvoiceInput"), std::string::npos) << not_a_record;
    const std::string bad_line = shop.refused("save_invoice", {{"input", sale({"x"})}});
    EXPECT_NE(bad_line.find("struct InvoiceItemInput"), std::string::npos) << bad_line;
    // refused_text sends the raw text, since a JSON object cannot hold a repeated key. A repeated
    // key is refused at the top of the record and inside a line or a payment alike.
    const std::string repeated = shop.refused_text(
        "save_invoice", R"({"input": {"kind": "sale", "kind": "sale", "at": 1, "items": []}})");
    EXPECT_NE(repeated.find("duplicate field `kind`"), std::string::npos) << repeated;
    // A line and a payment are records of the same arguments: a key they repeat is refused too.
    const std::string repeated_in_line = shop.refused_text(
        "save_invoice", R"({"input": {"kind": "sale", "at": 1, "items": [{"title": "x", "quantity": 1000, "quantity": 1, "unitPrice": 5}]}})");
    EXPECT_NE(repeated_in_line.find("duplicate field `quantity`"), std::string::npos) << repeated_in_line;
    const std::string repeated_in_payment = shop.refused_text(
        "save_invoice", R"({"input": {"kind": "sale", "at": 1, "items": [{"title": "x", "quantity": 1000, "unitPrice": 5}],)"
                        R"( "payments": [{"accountId": 1, "amount": 5, "amount": 6}]}})");
    EXPECT_NE(repeated_in_payment.find("duplicate field `amount`"), std::string::npos) << repeated_in_payment;
}

}  // namespace
}  // namespace kilomark
