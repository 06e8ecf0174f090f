/*
 * Exercises the product commands through the SalesShop fixture: save_product's refusals and stored
 * form, numbering of empty codes, deletion together with the product picture, stock counts written
 * as a difference, the movement list, and a count that waits on another writer. Each test builds a
 * fresh SalesShop, calls commands by name, and checks both the replies and the products and
 * stock_movements tables through SQL.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sales_fixture.h"

namespace kilomark {
namespace {

using nlohmann::json;
using testing::SalesShop;

// Each Persian letter is two bytes in UTF-8, so letters(21) is 42 bytes; with 21 refused and 20
// passing, the code limit counts characters, not bytes.
std::string letters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "ب";
    return text;
}

// The cases share one shop, and each breaks a single rule except the opening-stock one, which also
// reuses a held code and shows the code is checked before the stock.
TEST(Products, SaveRefusalsInCheckOrder) {
    SalesShop shop;
    // An active product holding K-12, for the duplicate-code cases to collide with.
    shop.add_product({{"name", "دارنده"}, {"code", "K-12"}});
    struct Case {
        const char* name;
        json input;
        std::string want;
    };
    const Case cases[] = {
        {"name of spaces", {{"name", "  "}}, "نام کالا را وارد کنید"},
        {"negative sale price", {{"name", "a"}, {"salePrice", -1}}, "قیمت فروش نمیتواند منفی باشد"},
        {"buy price above the ceiling", {{"name", "a"}, {"buyPrice", 1'000'000'000'000'001}},
         "قیمت خرید بیش از اندازه بزرگ است"},
        {"negative threshold", {{"name", "a"}, {"lowStock", -1}}, "حد هشدار موجودی نمیتواند منفی باشد"},
        {"negative interval", {{"name", "a"}, {"serviceIntervalKm", -5}}, "فاصله سرویس نمیتواند منفی باشد"},
        {"interval past the largest odometer", {{"name", "a"}, {"serviceIntervalKm", 10'000'000}},
         "فاصله سرویس بیش از اندازه بزرگ است"},
        {"21 characters", {{"name", "a"}, {"code", letters(21)}}, "کد کالا حداکثر 20 نویسه است"},
        {"code held by an active product", {{"name", "a"}, {"code", "  K-12 "}}, "کد «K-12» برای کالای دیگری ثبت شده است"},
        {"opening stock checked after the code", {{"name", "a"}, {"code", "K-12"}, {"stock", -1}},
         "کد «K-12» برای کالای دیگری ثبت شده است"},
        {"negative opening stock even untracked", {{"name", "a"}, {"trackStock", false}, {"stock", -1}},
         "موجودی اولیه نمیتواند منفی باشد"},
        {"edit of an unknown product", {{"id", 99}, {"name", "a"}}, "کالا پیدا نشد"},
    };
    // refused yields the error text; the case's name is attached to the failure message.
    for (const auto& c : cases) EXPECT_EQ(shop.refused("save_product", {{"input", c.input}}), c.want) << c.name;
    // The only product is the seed and no movement exists, so no refused save wrote anything, its
    // opening stock included.
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM products"), 1);
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM stock_movements"), 0);

    // "k-12" is accepted while "K-12" is held, so the duplicate check is case-sensitive.
    EXPECT_GT(shop.add_product({{"name", "b"}, {"code", "k-12"}}), 0) << "codes compare case by case";
    EXPECT_GT(shop.add_product({{"name", "c"}, {"code", letters(20)}}), 0) << "twenty Persian letters pass";
    const std::int64_t max_amount = 1'000'000'000'000'000;
    // Every numeric field sits at its largest accepted value: 10^15 for amounts and stock,
    // 9'999'999 for the interval.
    EXPECT_GT(shop.add_product({{"name", "d"}, {"salePrice", max_amount}, {"buyPrice", max_amount}, {"lowStock", max_amount},
                                {"serviceIntervalKm", 9'999'999}, {"stock", max_amount}}),
              0)
        << "the ceiling itself passes";
    // A null trackStock fails while the arguments are read, with a message naming the command and
    // field, not with one of the rule texts above.
    const std::string wrong_type = shop.refused("save_product", {{"input", {{"name", "a"}, {"trackStock", nullptr}}}});
    EXPECT_NE(wrong_type.find("invalid args `input` for command `save_product`"), std::string::npos) << wrong_type;
}

TEST(Products, StoredFieldsAndOpeningStock) {
    SalesShop shop;
    // Padded name, code and serviceName come back trimmed and a blank unit takes the default unit,
    // as the checks below show.
    const auto id = shop.add_product({{"name", "  روغن  "}, {"unit", "   "}, {"code", "  K-12  "}, {"salePrice", 200},
                                      {"buyPrice", 150}, {"stock", 1500}, {"serviceName", " تعویض "},
                                      {"serviceIntervalKm", 5000}, {"imageVersion", 7}});
    // An untracked product without a code gets the first number, 1001, and lists with stock 0
    // despite being sent 900.
    shop.add_product({{"name", "اجرت"}, {"trackStock", false}, {"stock", 900}});
    const auto listed = shop.ok("list_products", json::object());
    ASSERT_EQ(listed.size(), 2u);
    // ordered_json keeps the reply's key order, so the dump checks the order of fields as well as
    // their values.
    const auto raw = nlohmann::ordered_json::parse(shop.call("list_products").json);
    EXPECT_EQ(raw[0].dump(), R"({"id":2,"code":"1001","name":"اجرت","unit":"عدد","salePrice":0,"buyPrice":0,)"
                             R"("trackStock":false,"lowStock":0,"serviceIntervalKm":0,"serviceName":"","stock":0,)"
                             R"("imageVersion":null})")
        << "sorted by name; an untracked product drops its stock";
    EXPECT_EQ(listed[1]["name"], "روغن");
    EXPECT_EQ(listed[1]["unit"], "عدد");
    EXPECT_EQ(listed[1]["code"], "K-12");
    EXPECT_EQ(listed[1]["serviceName"], "تعویض");
    EXPECT_EQ(listed[1]["stock"], 1500);
    // A tracked product's opening stock is written as one adjust movement of the whole quantity
    // with a fixed note.
    EXPECT_EQ(shop.query("SELECT kind || ' ' || quantity || ' ' || note FROM stock_movements WHERE product_id=" +
                         std::to_string(id)),
              "adjust 1500 موجودی اولیه");
    // On insert own_buy_price equals the buy price sent.
    EXPECT_EQ(shop.query("SELECT own_buy_price FROM products WHERE id=" + std::to_string(id)), "150");

    // An edit: stock is ignored, the same buy price keeps own_buy_price, a new one moves it.
    auto conn = shop.connect();
    // Changes buy_price behind the command's back, so buy_price (170) and own_buy_price (150)
    // differ before the edit.
    conn.execute("UPDATE products SET buy_price=170 WHERE id=1");
    // The edit sends the stored buy price, 170, and a stock of 0.
    EXPECT_EQ(shop.ok("save_product",
                      {{"input", {{"id", id}, {"name", "روغن"}, {"code", "K-12"}, {"buyPrice", 170}, {"stock", 0}}}}),
              id)
        << "an edit answers the given id";
    // An unchanged buy price leaves own_buy_price at 150.
    EXPECT_EQ(shop.query("SELECT buy_price || '/' || own_buy_price FROM products WHERE id=1"), "170/150");
    shop.ok("save_product", {{"input", {{"id", id}, {"name", "روغن"}, {"code", "K-12"}, {"buyPrice", 160}}}});
    // A new buy price, 160, moves own_buy_price along with it.
    EXPECT_EQ(shop.query("SELECT buy_price || '/' || own_buy_price FROM products WHERE id=1"), "160/160");
    // The edit's stock of 0 was ignored; the opening 1500 stands.
    EXPECT_EQ(shop.stock_of(id), 1500);
}

// Each case gets its own shop; the new code is one above the largest counted numeric code, e.g.
// "7" and "0042" give 43, and 1001 when none counts.
TEST(Products, NumberingOfEmptyCodes) {
    struct Case {
        const char* name;
        std::vector<std::string> existing;  // codes of products saved first (a "-" prefix: deleted afterwards)
        std::string want;
    };
    const Case cases[] = {
        {"empty shop", {}, "1001"},
        {"digits with leading zeros count", {"7", "0042"}, "43"},
        {"codes that are not numbers do not count", {"A-100", "ABC", "1234567890123456"}, "1001"},
        {"a deleted product's code still counts", {"-2000"}, "2001"},
        {"no 16-digit code: the first free number instead", {"999999999999999", "1001"}, "1002"},
    };
    for (const auto& c : cases) {
        SalesShop shop;
        for (const auto& code : c.existing) {
            // A leading "-" marks a product deleted after saving; the dash is stripped from the
            // code saved.
            const bool deleted = code.starts_with("-");
            const auto id = shop.add_product({{"name", code}, {"code", deleted ? code.substr(1) : code}});
            if (deleted) shop.ok("delete_product", {{"id", id}});
        }
        // No code is sent, so the save numbers it.
        const auto id = shop.add_product({{"name", "new"}});
        EXPECT_EQ(shop.query("SELECT code FROM products WHERE id=" + std::to_string(id)), c.want) << c.name;
    }

    // Past the largest counted code every empty-code save still succeeds, each with a code of its own.
    SalesShop shop;
    // 999999999999999 is counted, yet one above it would have 16 digits, so later empty codes take
    // the first free number instead.
    shop.add_product({{"name", "max"}, {"code", "999999999999999"}});
    const auto first = shop.add_product({{"name", "first"}});
    const auto second = shop.add_product({{"name", "second"}});
    // The two saves get 1001 and then 1002, the next free number after the first.
    EXPECT_EQ(shop.query("SELECT group_concat(code) FROM products WHERE id IN (" + std::to_string(first) + "," +
                         std::to_string(second) + ")"),
              "1001,1002");
    // Clearing a code on an edit numbers it anew.
    shop.ok("save_product", {{"input", {{"id", first}, {"name", "first"}, {"code", ""}}}});
    // 1003 rather than 1001 shows the product's own current code still counts as taken while it is
    // renumbered.
    EXPECT_EQ(shop.query("SELECT code FROM products WHERE id=" + std::to_string(first)), "1003");
}

TEST(Products, DeleteDeactivatesAndRemovesThePictureTogether) {
    SalesShop shop;
    // Opening stock 1000 writes one movement, which must survive the delete.
    const auto id = shop.add_product({{"name", "a"}, {"code", "X"}, {"stock", 1000}});
    shop.ok("set_product_image", {{"productId", id}, {"image", {0xFF, 0xD8, 0xFF}}});
    // delete_product answers null on success.
    EXPECT_TRUE(shop.ok("delete_product", {{"id", id}}).is_null());
    EXPECT_EQ(shop.query("SELECT active FROM products"), "0");
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM product_images"), 0);
    EXPECT_TRUE(shop.ok("list_products", json::object()).empty());
    EXPECT_EQ(shop.ok("list_stock_movements", {{"productId", id}}).size(), 1u) << "movements stay";
    // An unknown id is also answered with null rather than refused.
    EXPECT_TRUE(shop.ok("delete_product", {{"id", 42}}).is_null()) << "unknown id";
    EXPECT_GT(shop.add_product({{"name", "b"}, {"code", "X"}}), 0) << "the deleted product's code is free";
    // The deactivated product is treated as missing by stock commands.
    EXPECT_EQ(shop.refused("adjust_product_stock", {{"productId", id}, {"stock", 5}, {"note", ""}}), "کالا پیدا نشد");

    // A failing picture removal leaves the product active.
    const auto kept = shop.add_product({{"name", "kept"}});
    auto conn = shop.connect();
    // The trigger aborts every delete from product_images with the text 'blocked'.
    conn.execute("CREATE TRIGGER no_picture_removal BEFORE DELETE ON product_images"
                 " BEGIN SELECT RAISE(ABORT, 'blocked'); END;");
    // A picture row put in directly, so the delete has one to remove.
    conn.run("INSERT INTO product_images(product_id, image, version) VALUES (?1, x'FFD8FF', 1)", kept);
    // The trigger's text is carried into the refusal.
    EXPECT_EQ(shop.refused("delete_product", {{"id", kept}}), "حذف تصویر کالا ناموفق بود: blocked");
    // The failed picture removal left the product active, so deactivation and removal take effect
    // together or not at all.
    EXPECT_EQ(shop.query("SELECT active FROM products WHERE id=" + std::to_string(kept)), "1");
}

// The cases run in order on one shop, each starting from the stock the previous one left.
TEST(Products, StockCountsWriteTheDifference) {
    SalesShop shop;
    const auto id = shop.add_product({{"name", "a"}, {"stock", 2500}});
    struct Case {
        const char* name;
        std::int64_t moved_before;  // an extra movement written first
        std::int64_t counted;
        std::string note;
        std::string want_newest;  // the newest movement afterwards
    };
    // Traces: 2500 counted over 2500 writes nothing; 0 over 2500 writes -2500; after an extra -500
    // the stock is -500, so counting 1000 writes 1500.
    const Case cases[] = {
        {"equal count writes nothing", 0, 2500, "x", "adjust 2500 موجودی اولیه"},
        {"count of zero, note trimmed", 0, 0, "  شمارش  ", "adjust -2500 شمارش"},
        {"count above a negative stock", -500, 1000, "", "adjust 1500 "},
    };
    for (const auto& c : cases) {
        if (c.moved_before != 0) {
            auto conn = shop.connect();
            // Inserted directly, bypassing the command's checks, to reach a stock below zero.
            conn.run("INSERT INTO stock_movements(product_id, quantity, kind, at) VALUES (?1, ?2, 'adjust', 0)", id,
                     c.moved_before);
        }
        shop.ok("adjust_product_stock", {{"productId", id}, {"stock", c.counted}, {"note", c.note}});
        EXPECT_EQ(shop.query("SELECT kind || ' ' || quantity || ' ' || note FROM stock_movements ORDER BY id DESC LIMIT 1"),
                  c.want_newest)
            << c.name;
        EXPECT_EQ(shop.stock_of(id), c.counted) << c.name;
    }
    // A negative count is refused.
    EXPECT_EQ(shop.refused("adjust_product_stock", {{"productId", id}, {"stock", -1}, {"note", ""}}),
              "موجودی نمیتواند منفی باشد");
    EXPECT_EQ(shop.refused("adjust_product_stock", {{"productId", 77}, {"stock", 1}, {"note", ""}}), "کالا پیدا نشد");
}

TEST(Products, StockMovementsNewestFirstWithInvoiceNumbers) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto id = shop.add_product({{"name", "a"}, {"stock", 5000}});
    // The sale of 1000 units on invoice 1 writes a sale movement of -1000.
    shop.save_invoice(testing::sale({testing::product_line(id, 1000, 10)}, {{"partyId", customer}}));
    auto conn = shop.connect();
    // 600 more movements with at from 0 to 599, so 602 exist in all.
    for (int i = 0; i < 600; ++i) {
        conn.run("INSERT INTO stock_movements(product_id, quantity, kind, at) VALUES (?1, 1, 'adjust', ?2)", id, i);
    }
    const auto rows = shop.ok("list_stock_movements", {{"productId", id}});
    // The list stops at 500 rows.
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows[0]["note"], "موجودی اولیه") << "the opening stock is stamped with the save time";
    // Row 1 is the sale, whose reply carries the invoice's number.
    const std::string sale_row = nlohmann::ordered_json::parse(shop.call("list_stock_movements", {{"productId", id}}).json)[1].dump();
    EXPECT_EQ(sale_row, R"({"id":2,"quantity":-1000,"kind":"sale","invoiceNumber":1,"note":"","at":1700000000})");
    // A manual adjust has no invoice, so its number is null.
    EXPECT_EQ(rows[2]["invoiceNumber"], nullptr);
    // Rows 2 to 499 run from at 599 down, so row 499 holds 599 - 497 = 102.
    EXPECT_EQ(rows[499]["at"], 599 - 497) << "the newest 500, newest first";
    // An unknown product lists nothing instead of being refused.
    EXPECT_TRUE(shop.ok("list_stock_movements", {{"productId", 999}}).empty());
}

// A count taken while another writer holds uncommitted stock waits for it, then counts from the stock
// that writer left: the stored figure is exactly the counted one.
TEST(Products, StockCountWaitsForAnotherWriter) {
    SalesShop shop;
    const auto id = shop.add_product({{"name", "a"}, {"stock", 1000}});
    auto writer = shop.connect();
    // BEGIN IMMEDIATE takes the write lock and holds an uncommitted +700 until the COMMIT.
    writer.execute("BEGIN IMMEDIATE");
    writer.run("INSERT INTO stock_movements(product_id, quantity, kind, at) VALUES (?1, 700, 'adjust', 0)", id);
    // start runs the command without waiting for its reply, so it can block on the writer's lock.
    auto counting = shop.start("adjust_product_stock", json{{"productId", id}, {"stock", 400}, {"note", ""}}.dump());
    // Gives the count time to reach the lock before the writer commits.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    writer.execute("COMMIT");
    EXPECT_TRUE(counting.get().ok);
    // The count read 1700 after the commit and wrote -1300; had it read 1000 it would write -600
    // and leave 1100.
    EXPECT_EQ(shop.stock_of(id), 400);
}

}  // namespace
}  // namespace kilomark
