// Stored text that is not UTF-8 in the sales and workshop replies: each is a row that cannot be read,
// answered with the command's read-failure sentence and the reason, as a column of the wrong type is.
#include <gtest/gtest.h>

#include "books_test_support.h"

namespace kilomark::testing {
namespace {

// Each case damages one column of a shop whose rows read correctly. It expects the command to fail
// with its own sentence, the UTF-8 reason, and the position of the bad byte.
TEST(SalesListFailures, TextThatIsNotUtf8IsAFailedRead) {
    struct Case {
        const char* name;
        std::string sql;
        std::string command;
        json args;
        // The text before ": Invalid UTF-8 " in the reply.
        std::string failure;  // the command's read-failure sentence
    };
    // An SQL expression: a blob cast to TEXT, which SQLite stores without checking its encoding;
    // the last check expects the invalid byte 0xFF at offset 1.
    const std::string bad = "CAST(X'61FF62' AS TEXT)";
    // Product 1, vehicle 1 of party 1 with an open invoice, invoice 1 for it with a line due for service
    // again, and a stock movement of product 1.
    const std::string shop_rows =
        "INSERT INTO parties(id, name, created_at) VALUES (1, 'a', 1);"
        "INSERT INTO products(id, name, created_at) VALUES (1, 'p', 1);"
        "INSERT INTO vehicles(id, party_id, plate, plate_key, created_at) VALUES (1, 1, 'x', 'x', 1);"
        "INSERT INTO invoices(id, kind, number, party_id, at, items_amount, total_amount, created_at, vehicle_id, odometer)"
        " VALUES (1, 'sale', 1, 1, 100, 5, 5, 1, 1, 1000);"
        "INSERT INTO invoice_items(invoice_id, product_id, title, quantity, unit_price, total_amount, next_odometer)"
        " VALUES (1, 1, 'oil', 1000, 5, 5, 6000);"
        "INSERT INTO stock_movements(product_id, quantity, kind, note, at) VALUES (1, 1000, 'adjust', '', 1);"
        "INSERT INTO invoice_drafts(vehicle_id, data, item_count, total_amount, updated_at) VALUES (1, '{}', 1, 0, 1);";
    // Covers invoice 1, which is dated 100, so list_invoices reads the damaged row.
    const json period = {{"from", 0}, {"to", 1000}};
    // Each UPDATE has no WHERE, so it damages every row of its table; each table holds one row
    // here. The reminder case also clears product_id, leaving a line with no product.
    const std::vector<Case> cases = {
        {"a product's name", "UPDATE products SET name=" + bad, "list_products", json::object(), "خواندن کالاها ناموفق بود"},
        {"a product's unit", "UPDATE products SET unit=" + bad, "list_products", json::object(), "خواندن کالاها ناموفق بود"},
        {"a vehicle's plate", "UPDATE vehicles SET plate=" + bad, "list_vehicles", json::object(), "خواندن خودروها ناموفق بود"},
        {"a vehicle's owner", "UPDATE parties SET name=" + bad, "list_vehicles", json::object(), "خواندن خودروها ناموفق بود"},
        {"an invoice's note", "UPDATE invoices SET note=" + bad, "list_invoices", period, "خواندن فاکتورها ناموفق بود"},
        {"an invoice line's title in the list's summary", "UPDATE invoice_items SET title=" + bad, "list_invoices", period,
         "خواندن فاکتورها ناموفق بود"},
        {"an invoice's note, read alone", "UPDATE invoices SET note=" + bad, "get_invoice", json{{"id", 1}}, "خواندن فاکتور ناموفق بود"},
        {"an invoice line's unit", "UPDATE invoice_items SET unit=" + bad, "get_invoice", json{{"id", 1}}, "خواندن فاکتور ناموفق بود"},
        {"a stock movement's note", "UPDATE stock_movements SET note=" + bad, "list_stock_movements", json{{"productId", 1}},
         "خواندن گردش کالا ناموفق بود"},
        {"an open invoice's data", "UPDATE invoice_drafts SET data=" + bad, "list_invoice_drafts", json::object(),
         "خواندن فاکتورهای باز ناموفق بود"},
        {"an open invoice's summary", "UPDATE invoice_drafts SET summary=" + bad, "get_invoice_draft", json{{"vehicleId", 1}},
         "خواندن فاکتور باز ناموفق بود"},
        {"a vehicle's note in its file", "UPDATE vehicles SET note=" + bad, "get_vehicle_file", json{{"id", 1}},
         "خواندن پرونده خودرو ناموفق بود"},
        {"a visit line's title in the file", "UPDATE invoice_items SET title=" + bad, "get_vehicle_file", json{{"id", 1}},
         "خواندن پرونده خودرو ناموفق بود"},
        {"a reminder's title", "UPDATE invoice_items SET product_id=NULL, title=" + bad, "list_service_dues", json::object(),
         "خواندن سرویسهای پیش رو ناموفق بود"},
    };
    for (const Case& c : cases) {
        // A new shop for each case, so one case's damage never reaches the next.
        Shop shop;
        run_sql(shop, shop_rows);
        // The rows must read correctly before the damage, so a later failure comes from the bad
        // text alone; ASSERT ends the test here.
        ASSERT_TRUE(shop.call(c.command, c.args).ok) << c.name << ": the undamaged shop answers";
        run_sql(shop, c.sql);
        const std::string got = answer(shop.call(c.command, c.args));
        // The reply must start with the command's sentence, then a colon and the reason.
        EXPECT_TRUE(got.starts_with(c.failure + ": Invalid UTF-8 ")) << c.name << ": " << got;
        EXPECT_NE(got.find("(byte 0xFF at offset 1)"), std::string::npos) << c.name << ": " << got;
    }
}

}  // namespace
}  // namespace kilomark::testing
