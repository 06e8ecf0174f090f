/*
 * Checks the export_records command of a test shop: its reply is one compact JSON object whose
 * eight lists come in a fixed key order, and each row keeps its keys in a fixed order too. One
 * test loads the small-shop fixture and compares every list row by row, and another compares a
 * fresh shop's whole reply as one string. Two more alter stored values so that reading or summing
 * fails, and expect the whole call to fail with a single error text. Each test builds its own
 * Shop, so no state carries from one test to the next.
 */
#include <gtest/gtest.h>

#include "fixture_files.h"
#include "ledger/ledger_sums.h"
#include "test_support.h"

namespace kilomark {
namespace {

using ordered_json = nlohmann::ordered_json;

// The list names in the order the reply must give them. They are compared as a whole vector, so an
// extra, missing or reordered list fails the check.
const std::vector<std::string> kListKeys = {"accounts", "parties", "products",
                                            "invoices", "invoiceLines", "money", "cheques", "stock"};

// Collects an object's keys in stored order. With ordered_json that is the order of the parsed
// text, which is what lets the test check the reply's key order at all.
std::vector<std::string> keys_of(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

TEST(ExportRecords, EveryRecordOfTheSmallShop) {
    testing::Shop shop;
    auto conn = shop.connect();
    // The fixture is loaded through a connection before the call, so the command reads the
    // fixture's rows and not a fresh shop's.
    testing::run_fixture(conn, "small_shop.sql");

    const auto outcome = shop.call("export_records");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // ordered_json keeps the reply's key order. Dumping it again gives compact JSON, so the
    // equality two lines down proves the reply carries no spaces or line breaks.
    const auto document = ordered_json::parse(outcome.json);
    ASSERT_EQ(keys_of(document), kListKeys);
    EXPECT_EQ(document.dump(), outcome.json) << "the reply is compact JSON";

    // Each case names one list and gives its expected rows as readable, indented JSON text. The
    // text is reparsed and dumped before comparing.
    struct Case {
        const char* list;
        const char* want;  // the rows, keys in their fixed order
    };
    // The expected values agree with one another. Oil's stock of 8499 is -1500 + 10000 - 1 from
    // the stock list. Sale 1 totals 3000 - 100 = 2900, and its paid 2400 is the receipts 2000 +
    // 400. Ali's balance of 4100 is the active sales 2900 + 4800 less the receipts 2000 + 400 +
    // 1200, with the cancelled 800 left out. Quantities are in thousandths: 1500 at unit price
    // 1000 totals 1500.
    const Case cases[] = {
        // Active before inactive, cash before bank: the cash box "Till" added after the bank comes first.
        {"accounts", R"([
          {"name":"صندوق","kind":"cash","openingBalance":0,"balance":600,"note":"","active":true},
          {"name":"Till","kind":"cash","openingBalance":50,"balance":5050,"note":"","active":true},
          {"name":"حساب بانکی","kind":"bank","openingBalance":0,"balance":-1030,"note":"","active":true},
          {"name":"Old bank","kind":"bank","openingBalance":0,"balance":0,"note":"closed","active":false}])"},
        // The deleted party comes after every active one, its balance still computed.
        {"parties", R"([
          {"name":"Ali","kind":"customer","phone":"0912","address":"Tehran","openingBalance":0,"balance":4100,"note":"","active":true},
          {"name":"Bahman","kind":"supplier","phone":"","address":"","openingBalance":-1000,"balance":-300,"note":"supplier note","active":true},
          {"name":"Aaron","kind":"customer","phone":"","address":"","openingBalance":250,"balance":250,"note":"","active":false}])"},
        // Two products named alike go by id.
        {"products", R"([
          {"code":"1002","name":"Filter","unit":"pcs","salePrice":800,"buyPrice":500,"trackStock":true,"stock":4999,"lowStock":0,"active":true},
          {"code":"1003","name":"Filter","unit":"pcs","salePrice":900,"buyPrice":600,"trackStock":true,"stock":-1000,"lowStock":0,"active":true},
          {"code":"1001","name":"Oil","unit":"L","salePrice":1000,"buyPrice":333,"trackStock":true,"stock":8499,"lowStock":2000,"active":true},
          {"code":"1004","name":"Wash","unit":"service","salePrice":300,"buyPrice":0,"trackStock":false,"stock":0,"lowStock":0,"active":false}])"},
        // The cancelled sale is listed with its time of cancelling; walk-in sales have no party.
        {"invoices", R"([
          {"kind":"sale","number":1,"at":1000,"party":"Ali","itemsAmount":3000,"discountAmount":100,"totalAmount":2900,"paidAmount":2400,"status":"active","cancelledAt":null,"note":""},
          {"kind":"purchase","number":1,"at":1500,"party":"Bahman","itemsAmount":3330,"discountAmount":0,"totalAmount":3330,"paidAmount":3330,"status":"active","cancelledAt":null,"note":""},
          {"kind":"sale","number":2,"at":2000,"party":"Ali","itemsAmount":800,"discountAmount":0,"totalAmount":800,"paidAmount":0,"status":"cancelled","cancelledAt":2100,"note":""},
          {"kind":"sale","number":4,"at":2500,"party":null,"itemsAmount":0,"discountAmount":0,"totalAmount":0,"paidAmount":0,"status":"active","cancelledAt":null,"note":""},
          {"kind":"sale","number":5,"at":2600,"party":"Ali","itemsAmount":4800,"discountAmount":0,"totalAmount":4800,"paidAmount":0,"status":"active","cancelledAt":null,"note":""},
          {"kind":"sale","number":3,"at":3000,"party":null,"itemsAmount":900,"discountAmount":0,"totalAmount":900,"paidAmount":0,"status":"active","cancelledAt":null,"note":"walk-in"}])"},
        // Lines by their invoice's date; hand-typed lines have the code "" (not null).
        {"invoiceLines", R"([
          {"kind":"sale","number":1,"at":1000,"status":"active","party":"Ali","code":"1001","title":"Oil","quantity":1500,"unit":"L","unitPrice":1000,"totalAmount":1500,"unitCost":333},
          {"kind":"sale","number":1,"at":1000,"status":"active","party":"Ali","code":"","title":"Labor","quantity":1000,"unit":"ساعت","unitPrice":1500,"totalAmount":1500,"unitCost":0},
          {"kind":"purchase","number":1,"at":1500,"status":"active","party":"Bahman","code":"1001","title":"Oil","quantity":10000,"unit":"L","unitPrice":333,"totalAmount":3330,"unitCost":333},
          {"kind":"sale","number":2,"at":2000,"status":"cancelled","party":"Ali","code":"1002","title":"Filter","quantity":1000,"unit":"pcs","unitPrice":800,"totalAmount":800,"unitCost":500},
          {"kind":"sale","number":5,"at":2600,"status":"active","party":"Ali","code":"","title":"Labor","quantity":2000,"unit":"عدد","unitPrice":1500,"totalAmount":3000,"unitCost":0},
          {"kind":"sale","number":5,"at":2600,"status":"active","party":"Ali","code":"1001","title":"Oil 5W","quantity":1,"unit":"L","unitPrice":1000000,"totalAmount":1000,"unitCost":499},
          {"kind":"sale","number":5,"at":2600,"status":"active","party":"Ali","code":"1002","title":"Filter","quantity":1,"unit":"pcs","unitPrice":800000,"totalAmount":800,"unitCost":500},
          {"kind":"sale","number":3,"at":3000,"status":"active","party":null,"code":"1003","title":"Filter","quantity":1000,"unit":"pcs","unitPrice":900,"totalAmount":900,"unitCost":600}])"},
        // Paid and unpaid rows; the unpaid expense has no account yet; only the transfer has toAccount.
        {"money", R"([
          {"kind":"receipt","at":500,"amount":2000,"paid":true,"title":"","category":null,"account":"حساب بانکی","toAccount":null,"party":"Ali","invoiceKind":"sale","invoiceNumber":1,"chequeNumber":null,"note":""},
          {"kind":"receipt","at":1000,"amount":400,"paid":true,"title":"","category":null,"account":"صندوق","toAccount":null,"party":"Ali","invoiceKind":"sale","invoiceNumber":1,"chequeNumber":null,"note":""},
          {"kind":"expense","at":1200,"amount":700,"paid":true,"title":"Rent","category":"اجاره","account":"صندوق","toAccount":null,"party":null,"invoiceKind":null,"invoiceNumber":null,"chequeNumber":null,"note":"March"},
          {"kind":"expense","at":1300,"amount":900,"paid":false,"title":"Bill","category":"قبوض","account":null,"toAccount":null,"party":null,"invoiceKind":null,"invoiceNumber":null,"chequeNumber":null,"note":""},
          {"kind":"transfer","at":1400,"amount":300,"paid":true,"title":"","category":null,"account":"صندوق","toAccount":"حساب بانکی","party":null,"invoiceKind":null,"invoiceNumber":null,"chequeNumber":null,"note":""},
          {"kind":"payment","at":1500,"amount":3330,"paid":true,"title":"","category":null,"account":"حساب بانکی","toAccount":null,"party":"Bahman","invoiceKind":"purchase","invoiceNumber":1,"chequeNumber":null,"note":""},
          {"kind":"receipt","at":1700,"amount":1200,"paid":true,"title":"چک شماره 111","category":null,"account":"صندوق","toAccount":null,"party":"Ali","invoiceKind":null,"invoiceNumber":null,"chequeNumber":"111","note":""},
          {"kind":"income","at":3000,"amount":5000,"paid":true,"title":"Service","category":"خدمات","account":"Till","toAccount":null,"party":null,"invoiceKind":null,"invoiceNumber":null,"chequeNumber":null,"note":""}])"},
        // By due date; the cleared cheque names the account it was cleared into.
        {"cheques", R"([
          {"kind":"issued","number":"","bank":"","party":null,"category":"اجاره","amount":100,"dueAt":1100,"status":"bounced","settledAt":1150,"account":null,"note":""},
          {"kind":"received","number":"111","bank":"Melli","party":"Ali","category":null,"amount":1200,"dueAt":1600,"status":"cleared","settledAt":1700,"account":"صندوق","note":""},
          {"kind":"issued","number":"222","bank":"Mellat","party":"Bahman","category":null,"amount":700,"dueAt":5000,"status":"pending","settledAt":null,"account":null,"note":""}])"},
        // The cancelled sale left no movement.
        {"stock", R"([
          {"at":900,"code":"1002","product":"Filter","unit":"pcs","kind":"adjust","quantity":5000,"invoiceNumber":null,"note":"موجودی اولیه"},
          {"at":1000,"code":"1001","product":"Oil","unit":"L","kind":"sale","quantity":-1500,"invoiceNumber":1,"note":""},
          {"at":1500,"code":"1001","product":"Oil","unit":"L","kind":"purchase","quantity":10000,"invoiceNumber":1,"note":""},
          {"at":2600,"code":"1001","product":"Oil","unit":"L","kind":"sale","quantity":-1,"invoiceNumber":5,"note":""},
          {"at":2600,"code":"1002","product":"Filter","unit":"pcs","kind":"sale","quantity":-1,"invoiceNumber":5,"note":""},
          {"at":3000,"code":"1003","product":"Filter","unit":"pcs","kind":"sale","quantity":-1000,"invoiceNumber":3,"note":""}])"},
    };
    for (const Case& c : cases) {
        // Both sides go through dump(), so the indentation of the want text is ignored while key
        // order and values must still match exactly. The list name in the message shows which case
        // failed.
        EXPECT_EQ(document[c.list].dump(), ordered_json::parse(c.want).dump()) << c.list;
    }
}

TEST(ExportRecords, FreshShopHasItsStarterAccountsAndEmptyLists) {
    testing::Shop shop;
    const auto outcome = shop.call("export_records");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // Compared as one raw string, so this also fixes the compact format, the key order and the
    // empty lists of a shop that holds only its two starter accounts.
    EXPECT_EQ(outcome.json,
              R"({"accounts":[)"
              R"({"name":"صندوق","kind":"cash","openingBalance":0,"balance":0,"note":"","active":true},)"
              R"({"name":"حساب بانکی","kind":"bank","openingBalance":0,"balance":0,"note":"","active":true}],)"
              R"("parties":[],"products":[],"invoices":[],"invoiceLines":[],"money":[],"cheques":[],"stock":[]})");
}

TEST(ExportRecords, ValueOfTheWrongTypeFailsTheWholeExport) {
    testing::Shop shop;
    auto conn = shop.connect();
    testing::run_fixture(conn, "small_shop.sql");
    // Text stored in an integer column makes the row read fail. The expected error is one fixed
    // prefix followed by the database library's own message naming the column and its index, and
    // no partial document comes back.
    conn.execute("UPDATE products SET sale_price='x' WHERE id=3");
    const auto outcome = shop.call("export_records");
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error,
              "خواندن اطلاعات برای خروجی اکسل ناموفق بود: Invalid column type Text at index: 3, name: sale_price");
}

// Balances and paid amounts are summed in code; where a stored value is not a whole number or a sum leaves
// 64 bits, the export fails as the SQL sums make it fail, never with a made-up or wrapped number.
TEST(ExportRecords, SumsTheScansCannotMakeFailAsTheQueries) {
    // The same prefix that the wrong-type test expects, followed by each case's reason.
    const std::string failed = "خواندن اطلاعات برای خروجی اکسل ناموفق بود: ";
    struct Case {
        const char* name;
        const char* change;
        std::string want;
    };
    // Two amounts of 5e18 add up to 1e19, above the largest 64-bit value of about 9.22e18. A real
    // amount of 400.5 makes the paid sum a Real. An opening balance of 9223372036854775000 plus
    // Ali's 4100 goes past 9223372036854775807. The third message names its column by the text of
    // party_balance_sql.
    const Case cases[] = {
        {"payments of one sale past 64 bits",
         "UPDATE transactions SET amount=5000000000000000000 WHERE invoice_id=1", failed + "integer overflow"},
        {"a paid amount that is not whole", "UPDATE transactions SET amount=400.5, paid=0 WHERE id=2",
         failed + "Invalid column type Real at index: 7, name: "
                  "COALESCE((SELECT SUM(t.amount) FROM transactions t WHERE t.invoice_id=i.id), 0)"},
        {"a party balance past 64 bits", "UPDATE parties SET opening_balance=9223372036854775000 WHERE name='Ali'",
         failed + "Invalid column type Real at index: 5, name: " + party_balance_sql},
        {"a party's sales past 64 bits",
         "UPDATE invoices SET total_amount=5000000000000000000 WHERE party_id=(SELECT id FROM parties WHERE name='Ali')",
         failed + "integer overflow"},
    };
    // Each case gets a fresh shop and fixture, so one case's change never leaks into the next.
    for (const Case& c : cases) {
        testing::Shop shop;
        auto conn = shop.connect();
        testing::run_fixture(conn, "small_shop.sql");
        conn.execute(c.change);
        EXPECT_EQ(shop.call("export_records").error, c.want) << c.name;
    }
}

}  // namespace
}  // namespace kilomark
