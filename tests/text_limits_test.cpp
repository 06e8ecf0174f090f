/*
 * Checks, for every stored text the core limits, that a text of exactly its limit is accepted and
 * stored whole, one character more is refused with that field's sentence and writes no row, and a
 * text holding a NUL is refused. fields() is the table behind the first two tests. Each Field
 * names the command to call, builds that call's JSON from the tried text, and gives SQL that
 * counts rows whose column has a given length; count_sql fills in that length. A third test reads
 * the core's limit header with a regex and requires each limit's refusal sentence to appear in
 * fields(), apart from a named few. A fourth test holds the window title to its own limit. Within
 * each test the fields run in order against one Shop, so each call sees the rows that earlier
 * calls wrote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>

#include "books_test_support.h"

namespace kilomark::testing {
namespace {

// A text of n characters, each two bytes long: the limits count characters.
std::string letters(std::size_t n) {
    // Built from one repeated letter, so the character count and the byte count always differ by a
    // factor of two. For example, letters(200) is 400 bytes, while SQLite's length() reports 200
    // characters for it.
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "ک";
    return text;
}

// Counts the byte that begins each letter made by letters(). A text of n letters, with or without
// padding spaces, gives n: " " + letters(60) + " " gives 60.
std::size_t letter_count(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\xDA')); }

// A plate of its own for each call, so the vehicles never share one.
std::string plate_for(const std::string& text) { return std::to_string(text.size() + (text.front() == ' ' ? 1 : 0)); }

// One stored field: the call that writes `text` into it, and where it lands.
struct Field {
    // Shown by SCOPED_TRACE on each failure. The NUL test also skips a field by searching this
    // name for "digits counted".
    const char* name;
    // The limit in characters, not bytes.
    std::size_t most;
    // The third test rebuilds this same sentence from the header's label and limit, and the NUL
    // test keeps only the part before the limit wording.
    std::string refusal;  // the sentence for one character more
    // The command name passed to shop.call.
    std::string command;
    // Most lambdas place the text in one JSON field and fix the rest. The phone field sends that
    // many '7' digits instead, and the backup folder field turns the first letter into "/".
    std::function<json(const std::string& text)> args;
    // count_sql replaces the first '?'. The first test also reads the table name from the text
    // after "FROM ".
    std::string stored;  // SELECT count(*) of rows holding a text of the tried length, `?` for the length
};

// Example: "…WHERE length(name)=?" with a length of 200 becomes "…WHERE length(name)=200".
std::string count_sql(const Field& f, std::size_t length) {
    std::string sql = f.stored;
    sql.replace(sql.find('?'), 1, std::to_string(length));
    return sql;
}

// A static local, built on the first call and shared by every test in this file.
const std::vector<Field>& fields() {
    static const std::vector<Field> all = {
        {"account name", 200, "نام حساب حداکثر 200 نویسه است", "save_account",
         [](const std::string& t) { return json{{"input", {{"name", t}, {"kind", "cash"}}}}; },
         "SELECT count(*) FROM accounts WHERE length(name)=?"},
        {"account note", 4000, "توضیح حساب حداکثر 4000 نویسه است", "save_account",
         [](const std::string& t) { return json{{"input", {{"name", "a" + std::to_string(t.size())}, {"kind", "bank"}, {"note", t}}}}; },
         "SELECT count(*) FROM accounts WHERE length(note)=?"},
        {"category name", 200, "نام دسته حداکثر 200 نویسه است", "save_category",
         [](const std::string& t) { return json{{"input", {{"name", t}, {"kind", "income"}}}}; },
         "SELECT count(*) FROM categories WHERE length(name)=?"},
        {"party name", 200, "نام طرفحساب حداکثر 200 نویسه است", "save_party",
         [](const std::string& t) { return json{{"input", {{"name", t}, {"kind", "customer"}}}}; },
         "SELECT count(*) FROM parties WHERE length(name)=?"},
        {"party phone, digits counted", 60, "تلفن حداکثر 60 نویسه است", "save_party",
         [](const std::string& t) {
             // Only digits are kept for a phone, so the letters become as many digits. The fitting
             // call sends sixty '7's, and the refused call sends sixty-one.
             return json{{"input", {{"name", "p"}, {"kind", "customer"}, {"phone", std::string(letter_count(t), '7')}}}};
         },
         "SELECT count(*) FROM parties WHERE length(phone)=?"},
        {"party address", 4000, "نشانی حداکثر 4000 نویسه است", "save_party",
         [](const std::string& t) { return json{{"input", {{"name", "p"}, {"kind", "supplier"}, {"address", t}}}}; },
         "SELECT count(*) FROM parties WHERE length(address)=?"},
        {"party note", 4000, "توضیح طرفحساب حداکثر 4000 نویسه است", "save_party",
         [](const std::string& t) { return json{{"input", {{"name", "p"}, {"kind", "supplier"}, {"note", t}}}}; },
         "SELECT count(*) FROM parties WHERE length(note)=?"},
        {"cheque number", 200, "شماره چک حداکثر 200 نویسه است", "save_cheque",
         [](const std::string& t) { return json{{"input", {{"kind", "received"}, {"amount", 5}, {"dueAt", 1}, {"number", t}}}}; },
         "SELECT count(*) FROM cheques WHERE length(number)=?"},
        {"cheque bank", 200, "نام بانک حداکثر 200 نویسه است", "save_cheque",
         [](const std::string& t) { return json{{"input", {{"kind", "received"}, {"amount", 5}, {"dueAt", 1}, {"bank", t}}}}; },
         "SELECT count(*) FROM cheques WHERE length(bank)=?"},
        {"cheque note", 4000, "توضیح چک حداکثر 4000 نویسه است", "save_cheque",
         [](const std::string& t) { return json{{"input", {{"kind", "issued"}, {"amount", 5}, {"dueAt", 1}, {"note", t}}}}; },
         "SELECT count(*) FROM cheques WHERE length(note)=?"},
        {"money row title", 200, "عنوان حداکثر 200 نویسه است", "save_transaction",
         [](const std::string& t) {
             // Kind, time, amount and account are fixed, so only the title changes between calls.
             return json{{"input", {{"kind", "income"}, {"at", 1}, {"amount", 5}, {"accountId", 1}, {"title", t}}}};
         },
         "SELECT count(*) FROM transactions WHERE length(title)=?"},
        {"money row note", 4000, "توضیح حداکثر 4000 نویسه است", "save_transaction",
         [](const std::string& t) {
             // Same fixed money row as the title field, with the text moved into the note.
             return json{{"input", {{"kind", "income"}, {"at", 1}, {"amount", 5}, {"accountId", 1}, {"note", t}}}};
         },
         "SELECT count(*) FROM transactions WHERE length(note)=?"},
        {"product name", 200, "نام کالا حداکثر 200 نویسه است", "save_product",
         [](const std::string& t) { return json{{"input", {{"name", t}}}}; },
         "SELECT count(*) FROM products WHERE length(name)=?"},
        {"product code", 20, "کد کالا حداکثر 20 نویسه است", "save_product",
         [](const std::string& t) { return json{{"input", {{"name", "c"}, {"code", t}}}}; },
         "SELECT count(*) FROM products WHERE length(code)=?"},
        {"product unit", 200, "واحد کالا حداکثر 200 نویسه است", "save_product",
         [](const std::string& t) { return json{{"input", {{"name", "u"}, {"unit", t}}}}; },
         "SELECT count(*) FROM products WHERE length(unit)=?"},
        {"product service name", 200, "نام سرویس حداکثر 200 نویسه است", "save_product",
         [](const std::string& t) { return json{{"input", {{"name", "s"}, {"serviceName", t}}}}; },
         "SELECT count(*) FROM products WHERE length(service_name)=?"},
        {"stock count note", 4000, "توضیح شمارش حداکثر 4000 نویسه است", "adjust_product_stock",
         [](const std::string& t) { return json{{"productId", 1}, {"stock", 1000 + t.size()}, {"note", t}}; },
         "SELECT count(*) FROM stock_movements WHERE length(note)=?"},
        {"invoice line title", 200, "شرح قلم حداکثر 200 نویسه است", "save_invoice",
         [](const std::string& t) {
             // One fixed line and one fixed payment, so only the line's title changes between
             // calls.
             return json{{"input", {{"kind", "sale"}, {"at", 1}, {"items", {{{"title", t}, {"quantity", 1000}, {"unitPrice", 5}}}}, {"payments", {{{"accountId", 1}, {"amount", 5}}}}}}};
         },
         "SELECT count(*) FROM invoice_items WHERE length(title)=?"},
        {"invoice note", 4000, "توضیح فاکتور حداکثر 4000 نویسه است", "save_invoice",
         [](const std::string& t) {
             // Same fixed invoice as the line title field, with the text put in the invoice note
             // and the line titled "x".
             return json{{"input", {{"kind", "sale"}, {"at", 1}, {"note", t}, {"items", {{{"title", "x"}, {"quantity", 1000}, {"unitPrice", 5}}}}, {"payments", {{{"accountId", 1}, {"amount", 5}}}}}}};
         },
         "SELECT count(*) FROM invoices WHERE length(note)=?"},
        {"vehicle model", 200, "مدل خودرو حداکثر 200 نویسه است", "save_vehicle",
         [](const std::string& t) { return json{{"input", {{"plate", plate_for(t) + "ب123"}, {"model", t}}}}; },
         "SELECT count(*) FROM vehicles WHERE length(model)=?"},
        {"vehicle color", 200, "رنگ خودرو حداکثر 200 نویسه است", "save_vehicle",
         [](const std::string& t) { return json{{"input", {{"plate", plate_for(t) + "ج123"}, {"color", t}}}}; },
         "SELECT count(*) FROM vehicles WHERE length(color)=?"},
        {"vehicle note", 4000, "توضیح خودرو حداکثر 4000 نویسه است", "save_vehicle",
         [](const std::string& t) { return json{{"input", {{"plate", plate_for(t) + "د123"}, {"note", t}}}}; },
         "SELECT count(*) FROM vehicles WHERE length(note)=?"},
        {"shop name", 60, "نام مجموعه حداکثر 60 نویسه است", "set_tarvo_name",
         [](const std::string& t) { return json{{"name", t}}; },
         "SELECT count(*) FROM tarvo_settings WHERE key='tarvo_name' AND length(value)=?"},
        {"backup folder", 4000, "مسیر پوشه پشتیبان حداکثر 4000 نویسه است", "set_backup_destination",
         [](std::string t) { return json{{"destination", t.replace(t.find("ک"), 2, "/")}}; },
         "SELECT count(*) FROM tarvo_settings WHERE key='backup_destination' AND length(value)=?"},
    };
    // Returned by reference, so the table is never copied.
    return all;
}

// For each field, a fitting call is made first, then the row count is taken, then the over-long
// call is made.
TEST(TextLimits, EveryStoredTextTakesItsLimitAndRefusesOneMore) {
    Shop shop;
    // Product 1 is the product that the stock count note field adjusts.
    run_sql(shop, "INSERT INTO products(id, code, name, created_at) VALUES (1, '1', 'counted', 0);");
    for (const Field& f : fields()) {
        // Labels every failure in this loop iteration with the field's name.
        SCOPED_TRACE(f.name);
        // Padding spaces are trimmed before the count.
        const Outcome fits = shop.call(f.command, f.args(" " + letters(f.most) + " "));
        // On failure, prints the refusal that the call returned.
        EXPECT_TRUE(fits.ok) << fits.error;
        // Exactly one row has a column of the limit's length, which proves the text was stored
        // trimmed and not cut short.
        EXPECT_EQ(query_one(shop, count_sql(f, f.most)), "1");

        // Example: "SELECT count(*) FROM accounts WHERE …" leaves "accounts WHERE …" here, and the
        // next line keeps "accounts".
        const std::string table = f.stored.substr(f.stored.find("FROM ") + 5);
        const std::string rows_sql = "SELECT count(*) FROM " + table.substr(0, table.find(' '));
        // The table's row count before the refused call.
        const std::string rows = query_one(shop, rows_sql);
        // Has no padding, so the text is still most + 1 characters after trimming.
        const Outcome refused = shop.call(f.command, f.args(letters(f.most + 1)));
        EXPECT_FALSE(refused.ok);
        // The error text must equal the field's sentence exactly.
        EXPECT_EQ(refused.error, f.refusal);
        EXPECT_EQ(query_one(shop, count_sql(f, f.most + 1)), "0") << "nothing stored";
        // Comparing whole row counts also catches a row stored under another length, such as one
        // cut down to the limit.
        EXPECT_EQ(query_one(shop, rows_sql), rows) << "no row written";
    }
}

// SQLite's length() and the page stop at a NUL: a text with one would carry any number of letters past
// its limit. Every stored text refuses it, and nothing is written.
TEST(TextLimits, EveryStoredTextRefusesANul) {
    // A fresh Shop, seeded like the first test's.
    Shop shop;
    // Gives the stock count note field its product 1.
    run_sql(shop, "INSERT INTO products(id, code, name, created_at) VALUES (1, '1', 'counted', 0);");
    // Built with std::string(1, '\0') because a literal would end at the NUL. The text is 3002
    // characters, so it already passes the 200 and 60 limits, but it stays within every 4000
    // limit. For those fields, only the NUL refusal rejects it.
    const std::string with_nul = "ک" + std::string(1, '\0') + letters(3000);
    for (const Field& f : fields()) {
        if (std::string_view(f.name).find("digits counted") != std::string_view::npos) continue;  // only its digits are kept
        // Names the field on each failure that follows.
        SCOPED_TRACE(f.name);
        // Reads the table name as in the first test.
        const std::string table = f.stored.substr(f.stored.find("FROM ") + 5);
        const std::string rows_sql = "SELECT count(*) FROM " + table.substr(0, table.find(' '));
        // The table's row count before the call.
        const std::string rows = query_one(shop, rows_sql);
        const Outcome refused = shop.call(f.command, f.args(with_nul));
        // The expected text is the refusal cut before its limit wording, followed by a fixed
        // sentence saying no NUL is accepted.
        EXPECT_EQ(refused.error, f.refusal.substr(0, f.refusal.find(" حداکثر")) + " نویسه NUL نمیپذیرد");
        // Checks that the refused call added no row to the field's table.
        EXPECT_EQ(query_one(shop, rows_sql), rows) << "no row written";
    }
}

// Every limit of the core's table (src/ledger/text_limits.h) is tried by a row of fields(), so a text
// field added with its limit is held here too; the few held elsewhere are named with where.
TEST(TextLimits, EveryLimitOfTheTableHasItsRow) {
    // Header keys that are skipped because their limits are checked in the places named.
    const std::set<std::string> held_elsewhere = {
        "vehicle.plate",     // a longer plate is an invalid plate (tests/vehicles_test.cpp)
        "shop.address",      // the shop's texts: tests/settings_test.cpp
        "shop.invoiceNote",
        "window.title",      // TheWindowTitleIsHeldToTheShopNamesLength below
    };
    // If the header cannot be opened, text stays empty, no row matches, and the final check fails.
    std::ifstream header(std::string(KILOMARK_SOURCE_DIR) + "/src/ledger/text_limits.h");
    // Reads the whole header into one string.
    const std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
    // Captures a key made of word characters and dots, a quoted label, and a limit, for example
    // TextLimit x{"a.b", "label", 200};.
    const std::regex row(R"re(TextLimit \w+\{"([\w.]+)", "([^"]*)", (\d+)\};)re");
    std::size_t limits = 0;
    // limits counts every match, including skipped keys, because continue still runs ++limits.
    for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it, ++limits) {
        const std::string key = (*it)[1];
        if (held_elsewhere.contains(key)) continue;
        // Rebuilds the sentence in the same shape as fields(): label, limit wording, number. So a
        // matching row must agree with the header on both the label and the limit.
        const std::string refusal = (*it)[2].str() + " حداکثر " + (*it)[3].str() + " نویسه است";
        // Matches by sentence, not key, so a row with the right label but the wrong limit still
        // fails.
        const bool has_row = std::ranges::any_of(fields(), [&](const Field& f) { return f.refusal == refusal; });
        EXPECT_TRUE(has_row) << key << " (\"" << refusal << "\") has no row in fields() of this file";
    }
    // Keeps the test from passing with nothing checked if the regex stops matching the header's
    // rows.
    EXPECT_GT(limits, 20u) << "the limits are read from the core's table";
}

// The title limit is checked here, which is why the third test skips window.title.
TEST(TextLimits, TheWindowTitleIsHeldToTheShopNamesLength) {
    Shop shop;
    // ASSERT stops the test if 200 letters are refused.
    ASSERT_TRUE(shop.call("set_window_title", json{{"title", letters(200)}}).ok);
    // The shell shows the accepted title unchanged.
    EXPECT_EQ(shop.shell.title(), letters(200));
    // At 201 letters, answer() gives the title's refusal sentence.
    EXPECT_EQ(answer(shop.call("set_window_title", json{{"title", letters(201)}})), "عنوان پنجره حداکثر 200 نویسه است");
    // The refused title leaves the shell's title as it was.
    EXPECT_EQ(shop.shell.title(), letters(200));
    // 61 letters passes the shop name's limit of 60.
    EXPECT_EQ(answer(shop.call("set_tarvo_name", json{{"name", letters(61)}})), "نام مجموعه حداکثر 60 نویسه است");
    EXPECT_EQ(shop.shell.title(), letters(200)) << "a refused name leaves the title";
}

}  // namespace
}  // namespace kilomark::testing
