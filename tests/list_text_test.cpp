/*
 * Checks that the list and get commands for cheques, accounts, categories, stock movements,
 * invoice drafts and backup history answer exactly the bytes nlohmann::ordered_json::dump gives
 * for the same values, with stored text and integers chosen to be awkward. Each case fills a fresh
 * Shop through raw SQL with the case's text in every text column and its number in every integer
 * column that accepts any value, builds the expected records as ordered_json in key order, and
 * compares answer() of shop.call with dump(). stored_text carries any byte, NUL included, into
 * SQL, and text_cases supplies the four data sets both tests loop over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "books_test_support.h"

namespace kilomark::testing {
namespace {

using nlohmann::ordered_json;

// Stored text of any bytes, NUL included, as an SQL expression.
std::string stored_text(const std::string& bytes) {
    // Each byte becomes two uppercase hex digits, high nibble first; the X'..' literal carries
    // bytes a quoted SQL string could not, and the CAST stores them as TEXT rather than as a blob.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    // Iterating as unsigned char keeps bytes of 0x80 and above from being sign-extended, so c >> 4
    // stays in 0..15.
    for (const unsigned char c : bytes) {
        hex += kHex[c >> 4];
        hex += kHex[c & 0xF];
    }
    return "CAST(X'" + hex + "' AS TEXT)";
}

std::string control_characters() {
    std::string text;
    // Every byte from 0x00 to 0x1F in order, NUL first.
    for (int c = 0; c < 0x20; ++c) text += static_cast<char>(c);
    return text + '\x7F';
}

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

struct TextCase {
    const char* name;
    std::string text;     // every stored text of the rows
    std::int64_t number;  // every stored figure that allows any integer
};

const std::vector<TextCase>& text_cases() {
    // Built once as a function-local static; each text is paired with an int64 bound, -1 or 0, so
    // ordering, sign and the widest numbers are all covered.
    static const std::vector<TextCase> cases = {
        {"quote, backslash and slash", "a\"b\\c/d", std::numeric_limits<std::int64_t>::max()},
        {"NUL to U+001F and DEL", control_characters(), std::numeric_limits<std::int64_t>::min()},
        {"Persian, a four-byte character and the line separators", "چک ۱۲ \xF0\x9F\x98\x80 \u2028\u2029", -1},
        {"empty", "", 0},
    };
    return cases;
}

// The lists below are written as text row by row; each reply must be the bytes nlohmann's dump()
// gives for the same values: escapes, characters beyond ASCII kept as they are, 64-bit bounds, null for
// what a row lacks, keys in the record's order.
TEST(ListText, BooksRepliesAreTheBytesOfTheJsonWritersDump) {
    for (const TextCase& c : text_cases()) {
        // A fresh Shop per case keeps rows of one case out of the next case's lists.
        Shop shop;
        // t is the SQL expression for the text and n the decimal form of the number, both pasted
        // into every statement below.
        const std::string t = stored_text(c.text), n = std::to_string(c.number);
        // The clearing row is unpaid, so the account's balance is its opening balance.
        run_sql(shop, "DELETE FROM accounts; DELETE FROM categories;"
                      "INSERT INTO accounts(id, name, kind, opening_balance, note, created_at) VALUES (7, " + t + ", 'bank', " + n + ", " + t + ", 0);"
                      "INSERT INTO categories(id, name, kind) VALUES (4, " + t + ", 'income');"
                      "INSERT INTO parties(id, name, created_at) VALUES (3, " + t + ", 0);"
                      "INSERT INTO cheques(id, kind, party_id, category_id, amount, due_at, number, bank, note, status, settled_at, created_at) VALUES"
                      " (" + std::to_string(kLargest) + ", 'received', 3, NULL, " + std::to_string(kLargest) + ", " + n + ", " + t + ", " + t + ", " + t + ", 'cleared', " + n + ", 0),"
                      " (2, 'issued', NULL, 4, 1, " + n + ", " + t + ", '', '', 'pending', NULL, 0);"
                      "INSERT INTO transactions(kind, at, amount, account_id, cheque_id, paid, created_at) VALUES ('receipt', 0, 1, 7, " + std::to_string(kLargest) + ", 0, 0);");
        // Cheque 2 has no party, so partyName is null; the kLargest cheque has no category, so
        // categoryName is null; accountName comes from the receipt that refers to that cheque and
        // is account 7's name, and it is null for cheque 2, which nothing refers to.
        const ordered_json cheques = ordered_json::array({
            {{"id", 2}, {"kind", "issued"}, {"partyId", nullptr}, {"categoryId", 4}, {"amount", 1}, {"dueAt", c.number},
             {"number", c.text}, {"bank", ""}, {"note", ""}, {"status", "pending"}, {"settledAt", nullptr},
             {"partyName", nullptr}, {"categoryName", c.text}, {"accountName", nullptr}},
            {{"id", kLargest}, {"kind", "received"}, {"partyId", 3}, {"categoryId", nullptr}, {"amount", kLargest},
             {"dueAt", c.number}, {"number", c.text}, {"bank", c.text}, {"note", c.text}, {"status", "cleared"},
             {"settledAt", c.number}, {"partyName", c.text}, {"categoryName", nullptr}, {"accountName", c.text}},
        });
        // balance and openingBalance both carry the case's number, including the int64 bounds,
        // unchanged.
        const ordered_json accounts = ordered_json::array({{{"id", 7}, {"name", c.text}, {"kind", "bank"},
                                                            {"openingBalance", c.number}, {"note", c.text}, {"balance", c.number}}});
        const ordered_json categories = ordered_json::array({{{"id", 4}, {"name", c.text}, {"kind", "income"}}});
        EXPECT_EQ(answer(shop.call("list_cheques")), cheques.dump()) << c.name;
        // Due strictly before `until`: a cheque due at the largest date is never due.
        const ordered_json due = c.number < kLargest ? ordered_json::array({cheques[0]}) : ordered_json::array();
        EXPECT_EQ(answer(shop.call("list_due_cheques", json{{"until", kLargest}})), due.dump()) << c.name;
        EXPECT_EQ(answer(shop.call("list_accounts")), accounts.dump()) << c.name;
        EXPECT_EQ(answer(shop.call("list_categories")), categories.dump()) << c.name;
    }
}

// The stock movements, the open invoices (listed and one by one) and the backup history. In each table
// the hostile row is stamped c.number and the plain one 1, so the hostile row comes first only when its
// figure is the larger.
TEST(ListText, StockDraftAndBackupRepliesAreTheBytesOfTheJsonWritersDump) {
    for (const TextCase& c : text_cases()) {
        Shop shop;
        // big, the decimal of the int64 maximum, is used as an id so the largest id must survive
        // the round trip.
        const std::string t = stored_text(c.text), n = std::to_string(c.number), big = std::to_string(kLargest);
        run_sql(shop, "INSERT INTO parties(id, name, created_at) VALUES (3, " + t + ", 0);"
                      "INSERT INTO products(id, name, created_at) VALUES (5, " + t + ", 0);"
                      "INSERT INTO invoices(id, kind, number, party_id, at, items_amount, total_amount, created_at)"
                      " VALUES (9, 'sale', " + n + ", 3, 0, 0, 0, 0);"
                      "INSERT INTO stock_movements(id, product_id, quantity, kind, invoice_id, note, at) VALUES"
                      " (" + big + ", 5, " + n + ", 'adjust', NULL, " + t + ", " + n + "),"
                      " (2, 5, 1, 'sale', 9, '', 1);"
                      "INSERT INTO vehicles(id, party_id, plate, plate_key, model, active, created_at) VALUES"
                      " (4, 3, " + t + ", 'k4', " + t + ", 1, 0), (6, NULL, '', 'k6', '', 1, 0), (8, NULL, 'x', 'k8', '', 0, 0);"
                      "INSERT INTO invoice_drafts(vehicle_id, party_id, data, item_count, total_amount, summary, updated_at) VALUES"
                      " (4, 3, " + t + ", " + n + ", " + n + ", " + t + ", " + n + "),"
                      " (6, NULL, '', 1, 0, '', 1), (8, NULL, '{}', 1, 0, '', 2);"
                      "INSERT INTO backup_history(id, destination, created_at, success, message) VALUES"
                      " (" + big + ", " + t + ", " + n + ", 2, " + t + "), (2, '', 1, 0, '');");
        const auto in_order = [&](const ordered_json& hostile, const ordered_json& plain) {
            // Lists run from the larger stamp down: for 0, -1 and the int64 minimum the plain row,
            // stamped 1, comes first; for the int64 maximum the hostile row leads.
            return c.number > 1 ? ordered_json::array({hostile, plain}) : ordered_json::array({plain, hostile});
        };
        // Movement 2 refers to invoice 9, whose number is the case's number; the adjust movement
        // has no invoice, so invoiceNumber is null.
        const ordered_json movements = in_order(
            {{"id", kLargest}, {"quantity", c.number}, {"kind", "adjust"}, {"invoiceNumber", nullptr}, {"note", c.text}, {"at", c.number}},
            {{"id", 2}, {"quantity", 1}, {"kind", "sale"}, {"invoiceNumber", c.number}, {"note", ""}, {"at", 1}});
        // plate, model and partyName are joined in from vehicle 4 and party 3.
        const ordered_json hostile_draft = {{"vehicleId", 4}, {"partyId", 3}, {"data", c.text}, {"itemCount", c.number},
                                            {"totalAmount", c.number}, {"summary", c.text}, {"updatedAt", c.number},
                                            {"plate", c.text}, {"model", c.text}, {"partyName", c.text}};
        // Vehicle 6 has no party, so partyName is null.
        const ordered_json plain_draft = {{"vehicleId", 6}, {"partyId", nullptr}, {"data", ""}, {"itemCount", 1},
                                          {"totalAmount", 0}, {"summary", ""}, {"updatedAt", 1},
                                          {"plate", ""}, {"model", ""}, {"partyName", nullptr}};
        const ordered_json history = in_order(
            {{"id", kLargest}, {"destination", c.text}, {"createdAt", c.number}, {"success", true}, {"message", c.text}},
            {{"id", 2}, {"destination", ""}, {"createdAt", 1}, {"success", false}, {"message", ""}});
        EXPECT_EQ(answer(shop.call("list_stock_movements", json{{"productId", 5}})), movements.dump()) << c.name;
        // No movement and no product 6 exist; the reply is an empty array, not a failure.
        EXPECT_EQ(answer(shop.call("list_stock_movements", json{{"productId", 6}})), "[]") << c.name;
        // Vehicle 8 is inactive, so its draft is missing from the list though the draft row
        // exists.
        EXPECT_EQ(answer(shop.call("list_invoice_drafts")), in_order(hostile_draft, plain_draft).dump()) << c.name;
        EXPECT_EQ(answer(shop.call("get_invoice_draft", json{{"vehicleId", 4}})), hostile_draft.dump()) << c.name;
        EXPECT_EQ(answer(shop.call("get_invoice_draft", json{{"vehicleId", 6}})), plain_draft.dump()) << c.name;
        EXPECT_EQ(answer(shop.call("get_invoice_draft", json{{"vehicleId", 8}})), "null") << c.name << ": inactive vehicle";
        // success stored as 2 reads back as true and 0 as false.
        EXPECT_EQ(answer(shop.call("list_backup_history")), history.dump()) << c.name;
    }
}

}  // namespace
}  // namespace kilomark::testing
