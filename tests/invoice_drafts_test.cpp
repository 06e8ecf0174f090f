/*
 * Checks the open-invoice commands: save_invoice_draft, get_invoice_draft, list_invoice_drafts and
 * delete_invoice_draft. Each vehicle holds at most one draft, and a new save replaces it whole.
 * The data text must be exactly one well-formed JSON value and is then stored byte for byte.
 * Vehicle, party, item count and total are checked before storing. Reads add the vehicle's plate
 * and model and the party's name. A saved sale deletes its vehicle's draft; a refused one leaves
 * it.
 */
#include <gtest/gtest.h>

#include "sales_fixture.h"

namespace kilomark {
namespace {

using nlohmann::json;
using testing::SalesShop;

// The defaults are one item and a total of 100. Keys in extra overwrite them, as in {"itemCount",
// 0}, or add fields such as partyId or summary.
json draft(std::int64_t vehicle, std::string data, json extra = json::object()) {
    json input = {{"vehicleId", vehicle}, {"data", std::move(data)}, {"itemCount", 1}, {"totalAmount", 100}};
    for (const auto& [key, value] : extra.items()) input[key] = value;
    return {{"input", input}};
}

// A JSON string literal of `size` bytes in all.
std::string json_text_of_size(std::size_t size) { return "\"" + std::string(size - 2, 'a') + "\""; }

TEST(InvoiceDrafts, DataAndFieldChecks) {
    SalesShop shop;
    const auto car = shop.add_vehicle("12 ب 345");
    const auto gone_car = shop.add_vehicle("13 ب 345");
    shop.ok("delete_vehicle", {{"id", gone_car}});
    const auto gone_party = shop.add_party("رفته", false);
    // Each of these letters is two bytes in UTF-8. The text is therefore 120,002 bytes, under the
    // 200,000-byte limit that the 200,001-byte case goes past.
    std::string persian_letters = "\"";
    for (int i = 0; i < 60'000; ++i) persian_letters += "ب";
    persian_letters += "\"";
    // 127 opening brackets followed by 127 closing ones give an array nested 127 deep.
    const std::string deep = std::string(127, '[') + std::string(127, ']');
    struct Case {
        const char* name;
        json args;
        std::string want;  // "" when stored
    };
    // Only the form of the data is checked, not its content. A bare number, an empty array with
    // itemCount 1, a lone surrogate escape and 1e400 are all stored. Text after the value, a NUL
    // byte, empty text and a leading byte order mark are refused. The one case with lines in its
    // data is still refused because its itemCount is 0.
    const Case cases[] = {
        {"deactivated vehicle", draft(gone_car, "{}"), "خودرو پیدا نشد"},
        {"unknown vehicle", draft(99, "{}"), "خودرو پیدا نشد"},
        {"deactivated customer", draft(car, "{}", {{"partyId", gone_party}}), "مشتری پیدا نشد"},
        {"no lines", draft(car, "{\"lines\":[1]}", {{"itemCount", 0}}), "فاکتور باز دستکم یک قلم دارد"},
        {"negative total", draft(car, "{}", {{"totalAmount", -1}}), "مبلغ نمیتواند منفی باشد"},
        {"total above the ceiling", draft(car, "{}", {{"totalAmount", 1'000'000'000'000'001}}),
         "مبلغ بیش از اندازه بزرگ است"},
        {"text after the value", draft(car, "{} x"), "اطلاعات فاکتور باز نامعتبر است"},
        {"two values", draft(car, "[1] [2]"), "اطلاعات فاکتور باز نامعتبر است"},
        {"text after a NUL byte", draft(car, std::string("{}\0x", 4)), "اطلاعات فاکتور باز نامعتبر است"},
        {"empty text", draft(car, ""), "اطلاعات فاکتور باز نامعتبر است"},
        {"white space alone", draft(car, " \n\t "), "اطلاعات فاکتور باز نامعتبر است"},
        {"a byte order mark is no white space", draft(car, "\xEF\xBB\xBF{}"), "اطلاعات فاکتور باز نامعتبر است"},
        {"200,001 bytes", draft(car, json_text_of_size(200'001)), "اطلاعات فاکتور باز نامعتبر است"},
        {"200,000 bytes pass", draft(car, json_text_of_size(200'000)), ""},
        {"60,000 Persian letters pass", draft(car, persian_letters), ""},
        {"127 levels deep pass", draft(car, deep), ""},
        {"a bare number passes", draft(car, "12"), ""},
        {"a lone surrogate escape is well-formed", draft(car, R"({"note":"\ud83d"})"), ""},
        {"a number beyond a double's range is well-formed", draft(car, "[1e400]"), ""},
        {"lines are not compared with the count", draft(car, "[]"), ""},
        {"spaces around are kept", draft(car, "  {}  "), ""},
    };
    for (const auto& c : cases) {
        // A stored case must read back byte for byte, so the outer spaces of "  {}  " stay. Every
        // stored case uses car, so the single row always holds the latest one.
        if (c.want.empty()) {
            EXPECT_TRUE(shop.ok("save_invoice_draft", c.args).is_null()) << c.name;
            EXPECT_EQ(shop.query("SELECT data FROM invoice_drafts"), c.args["input"]["data"].get<std::string>()) << c.name;
        } else {
            EXPECT_EQ(shop.refused("save_invoice_draft", c.args), c.want) << c.name;
        }
    }
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM invoice_drafts"), 1) << "one open invoice per vehicle";
    // With data left out, the refusal comes from the argument reader and names the missing field.
    const auto missing = shop.refused("save_invoice_draft", {{"input", {{"vehicleId", car}, {"itemCount", 1}}}});
    EXPECT_NE(missing.find("missing field `data`"), std::string::npos) << missing;
}

TEST(InvoiceDrafts, ReplacedWholeAndListedNewestFirst) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto first = shop.add_vehicle("11 ب 111", {{"model", "پراید"}});
    const auto second = shop.add_vehicle("22 ب 222");
    std::string long_summary = "  ";
    for (int i = 0; i < 250; ++i) long_summary += "س";
    // The second save replaces the first. It brings 2 spaces plus 250 letters as its summary,
    // along with updatedAt, plate and partyName.
    shop.ok("save_invoice_draft", draft(first, "{\"a\":1}", {{"partyId", customer}, {"summary", "اول"}}));
    shop.ok("save_invoice_draft",
            draft(first, "{\"a\":2}",
                  {{"partyId", customer}, {"summary", long_summary}, {"updatedAt", 5}, {"plate", "x"}, {"partyName", "y"}}));
    // A summary of spaces alone is stored as the empty text.
    shop.ok("save_invoice_draft", draft(second, "[]", {{"summary", "   "}}));
    auto conn = shop.connect();
    // Both drafts get the same updated_at, so the list order falls to the vehicle id. The party is
    // turned off, which must not hide its name from reads.
    conn.execute("UPDATE invoice_drafts SET updated_at=1000; UPDATE parties SET active=0;");

    // The text is parsed in order so that the comparison below checks the key order as well. The
    // summary comes back trimmed and cut to 200 letters. The caller's plate and partyName are not
    // used; the vehicle's plate and the party's name are shown instead.
    const auto one = nlohmann::ordered_json::parse(shop.call("get_invoice_draft", {{"vehicleId", first}}).json);
    std::string cut;
    for (int i = 0; i < 200; ++i) cut += "س";
    EXPECT_EQ(one.dump(), nlohmann::ordered_json({{"vehicleId", first}, {"partyId", customer}, {"data", "{\"a\":2}"},
                                                  {"itemCount", 1}, {"totalAmount", 100}, {"summary", cut},
                                                  {"updatedAt", 1000}, {"plate", "11 ب 111"}, {"model", "پراید"},
                                                  {"partyName", "مشتری"}})
                              .dump());
    const auto listed = shop.ok("list_invoice_drafts", json::object());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["vehicleId"], second) << "same time: the higher vehicle id first";
    EXPECT_EQ(listed[0]["summary"], "");
    EXPECT_EQ(listed[0]["partyName"], nullptr);
    // A new save naming the turned-off party is refused, even though reads still show its name.
    EXPECT_EQ(shop.refused("save_invoice_draft", draft(first, "{}", {{"partyId", customer}})), "مشتری پیدا نشد");

    // An unknown vehicle reads as null, and deleting a draft answers null whether or not one
    // exists.
    EXPECT_TRUE(shop.ok("get_invoice_draft", {{"vehicleId", 99}}).is_null());
    EXPECT_TRUE(shop.ok("delete_invoice_draft", {{"vehicleId", second}}).is_null());
    EXPECT_TRUE(shop.ok("get_invoice_draft", {{"vehicleId", second}}).is_null());
    EXPECT_TRUE(shop.ok("delete_invoice_draft", {{"vehicleId", 99}}).is_null());
    // Once the vehicle is turned off, its draft is hidden from both get and list, though the row
    // is not deleted here.
    conn.execute("UPDATE vehicles SET active=0");
    EXPECT_TRUE(shop.ok("get_invoice_draft", {{"vehicleId", first}}).is_null()) << "a deactivated vehicle's is hidden";
    EXPECT_TRUE(shop.ok("list_invoice_drafts", json::object()).empty());
}

TEST(InvoiceDrafts, ASavedSaleRemovesItAndAFailedOneLeavesIt) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto car = shop.add_vehicle("11 ب 111");
    shop.ok("save_invoice_draft", draft(car, "{}"));
    // The sale has a vehicle but neither a customer nor a payment, so it is a walk-in on credit
    // and is refused.
    const json failing = testing::sale({testing::hand_line("x", 1000, 10)}, {{"vehicleId", car}});
    EXPECT_EQ(shop.refused("save_invoice", {{"input", failing}}), "برای فروش نسیه، مشتری را انتخاب کنید");
    EXPECT_FALSE(shop.ok("get_invoice_draft", {{"vehicleId", car}}).is_null());
    shop.save_invoice(testing::sale({testing::hand_line("x", 1000, 10)}, {{"vehicleId", car}, {"partyId", customer}}));
    EXPECT_TRUE(shop.ok("get_invoice_draft", {{"vehicleId", car}}).is_null());
}

}  // namespace
}  // namespace kilomark
