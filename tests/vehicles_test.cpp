/*
 * Exercises the vehicle commands through the sales fixture: plate keys and text normalizing, the
 * refusals and duplicate checks of save_vehicle, the row that list_vehicles shows, and deletion
 * together with the vehicle's open draft. It also checks how damaged cells are reported or passed
 * over. Several tests damage the database through connect() only after a command has been shown to
 * work, so a later refusal can come only from that damage. The last test holds get_vehicle_counts
 * to what the list itself shows.
 */
#include <gtest/gtest.h>

#include "commands/workshop/plate_text.h"
#include "commands/workshop/vehicle_record.h"
#include "sales_fixture.h"

namespace kilomark {
namespace {

using nlohmann::json;
using testing::SalesShop;

TEST(Vehicles, PlateKeys) {
    struct Case {
        const char* name;
        std::string plate, want_key;
    };
    // The key drops spaces, dashes, other punctuation and the word ایران in either yeh spelling.
    // It folds Persian and Arabic-Indic digits to Latin and Arabic kaf to Persian kaf, and it
    // upper-cases Latin letters with full case mapping, so ß becomes SS.
    const Case cases[] = {
        {"the shop's way of typing", "12 ب 345 ایران 67", "12ب34567"},
        {"Persian digits and a double space", "۱۲  ب ۳۴۵ ایران ۶۷", "12ب34567"},
        {"dashes and Arabic yeh in the word", "12-ب-345 ايران67", "12ب34567"},
        {"Arabic-Indic digits", "١٢ب٣٤٥٦٧", "12ب34567"},
        {"Arabic kaf folds to Persian kaf", "22 ك 333", "22ک333"},
        {"Latin letters in full upper case", "ab-12.3/x", "AB123X"},
        {"full case mapping may lengthen", "ß1", "SS1"},
        {"zero width non-joiner goes", "12\u200cب", "12ب"},
        {"the word alone", "ایران", ""},
        {"dashes alone", "- - -", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(plate_key_of(c.plate), c.want_key) << c.name;
    // normalize_text trims the text, turns every run of white space (tabs and no-break spaces
    // included) into one space and folds digits to Latin. Unlike the key, it keeps the word and
    // the letters.
    EXPECT_EQ(normalize_text("  ۱۲\t ب\u00a0۳۴۵  ایران ۶۷ "), "12 ب 345 ایران 67");
    EXPECT_EQ(normalize_text("پژو\u200cی  ٢٠٦"), "پژو\u200cی 206") << "the non-joiner is no white space";
    // Despite the name, Arabic yeh, kaf and alef maksura also come out as their Persian forms.
    EXPECT_EQ(to_latin_digits("يكى"), "یکی");
}

TEST(Vehicles, SaveRefusalsAndDuplicatePlates) {
    SalesShop shop;
    const auto owner = shop.add_party("مالک");
    const auto gone = shop.add_party("رفته", false);
    const auto first = shop.add_vehicle("۱۲  ب ۳۴۵ ایران ۶۷", {{"partyId", owner}});
    std::string thirty;
    // Thirty ب letters, each two bytes in UTF-8: the length limit allows 30 characters and refuses
    // 31, so it counts characters, not the 60 bytes.
    for (int i = 0; i < 30; ++i) thirty += "ب";
    struct Case {
        const char* name;
        json input;
        std::string want;  // "" when saved
    };
    // All cases share one shop, so each saved case adds a vehicle that later cases see. The
    // duplicate cases collide with first through the plate key.
    const Case cases[] = {
        {"white space alone", {{"plate", " \t "}}, "پلاک را وارد کنید"},
        {"the word alone", {{"plate", "ایران"}}, "پلاک نامعتبر است"},
        {"dashes alone", {{"plate", "---"}}, "پلاک نامعتبر است"},
        {"31 characters", {{"plate", thirty + "1"}}, "پلاک نامعتبر است"},
        {"deactivated owner", {{"plate", "99 د 999"}, {"partyId", gone}}, "مشتری پیدا نشد"},
        {"spacing differs", {{"plate", "12ب345ایران67"}}, "خودرویی با این پلاک قبلاً ثبت شده است"},
        {"dashes and digit script differ", {{"plate", "۱۲-ب-۳۴۵-۶۷"}}, "خودرویی با این پلاک قبلاً ثبت شده است"},
        {"model year too old", {{"plate", "55 س 555"}, {"year", 1299}}, "مدل خودرو (سال ساخت) نامعتبر است"},
        {"model year too new", {{"plate", "55 س 555"}, {"year", 2101}}, "مدل خودرو (سال ساخت) نامعتبر است"},
        {"model year zero", {{"plate", "55 س 555"}, {"year", 0}}, "مدل خودرو (سال ساخت) نامعتبر است"},
        {"edit of an unknown vehicle", {{"id", 99}, {"plate", "55 س 555"}}, "خودرو پیدا نشد"},
        {"30 two-byte letters pass", {{"plate", thirty}}, ""},
        {"years 1300 and 2100 pass", {{"plate", "66 ل 666"}, {"year", 1300}}, ""},
        {"the same plate as an edit of itself", {{"id", first}, {"plate", "12 ب 345 ایران 67"}, {"year", 2100}}, ""},
    };
    for (const auto& c : cases) {
        const json args = {{"input", c.input}};
        if (c.want.empty()) {
            EXPECT_TRUE(shop.ok("save_vehicle", args).is_number_integer()) << c.name;
        } else {
            EXPECT_EQ(shop.refused("save_vehicle", args), c.want) << c.name;
        }
    }
    // id 1 is first: its plate is stored in normalized form beside its folded key, and the year is
    // the 2100 from the edit.
    EXPECT_EQ(shop.query("SELECT plate || '|' || plate_key || '|' || year || '|' || COALESCE(party_id, 'none') FROM vehicles"
                         " WHERE id=1"),
              "12 ب 345 ایران 67|12ب34567|2100|none")
        << "the edit cleared the owner";
    // The three rows are first, the thirty-letter plate and 66 ل 666; no refused save left a row
    // behind.
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM vehicles"), 3);
    shop.add_vehicle("AB 12");
    // AB 12 and ab-12 both fold to the key AB12.
    EXPECT_EQ(shop.refused("save_vehicle", {{"input", {{"plate", "ab-12"}}}}), "خودرویی با این پلاک قبلاً ثبت شده است")
        << "Latin letters differ only in case";
}

TEST(Vehicles, ListDeleteAndReuseOfAPlate) {
    SalesShop shop;
    const auto owner = shop.add_party("مالک");
    // visits and partyName are sent with the save, but the list below shows 0 and the owner's
    // stored name, so these fields are not taken from the input.
    const auto car = shop.add_vehicle("12 ب 345 ایران 67",
                                      {{"model", " پژو   ۲۰۶ "}, {"color", " سفید "}, {"note", " x "}, {"year", 1395},
                                       {"partyId", owner}, {"visits", 9}, {"partyName", "ignored"}});
    // An open invoice draft tied to the vehicle, which the delete below must remove.
    shop.ok("save_invoice_draft", {{"input", {{"vehicleId", car}, {"data", "{}"}, {"itemCount", 1}, {"totalAmount", 0}}}});
    auto conn = shop.connect();
    // Every party is deactivated, yet the list still shows the deactivated owner's name and phone.
    conn.execute("UPDATE parties SET active=0");
    // The raw dump of the first listed row checks the key order and the normalized texts: the
    // model loses its extra spaces and its Persian digits become 206, and the colour and note are
    // trimmed.
    const std::string raw = nlohmann::ordered_json::parse(shop.call("list_vehicles").json)[0].dump();
    EXPECT_EQ(raw, R"({"id":1,"plate":"12 ب 345 ایران 67","model":"پژو 206","year":1395,"color":"سفید","note":"x",)"
                   R"("partyId":1,"partyName":"مالک","partyPhone":"مالک-phone","lastVisitAt":null,"lastOdometer":null,)"
                   R"("visits":0})");
    EXPECT_EQ(shop.refused("save_vehicle", {{"input", {{"id", car}, {"plate", "12 ب 345 ایران 67"}, {"partyId", owner}}}}),
              "مشتری پیدا نشد")
        << "an edit that keeps a deactivated owner";
    shop.ok("save_vehicle", {{"input", {{"id", car}, {"plate", "12 ب 345 ایران 67"}}}});
    EXPECT_EQ(shop.query("SELECT COALESCE(party_id, 'none') || ' ' || COALESCE(year, 'none') FROM vehicles"), "none none")
        << "an edit writes null owner and year";

    EXPECT_TRUE(shop.ok("delete_vehicle", {{"id", car}}).is_null());
    EXPECT_EQ(shop.count("SELECT COUNT(*) FROM invoice_drafts"), 0) << "its open invoice goes with it";
    // A deleted vehicle gets the same answer as one that never existed.
    EXPECT_EQ(shop.refused("delete_vehicle", {{"id", car}}), "خودرو پیدا نشد");
    EXPECT_TRUE(shop.ok("list_vehicles", json::object()).empty());
    // The same plate key, typed another way, can be saved again after the delete and gets a new
    // id.
    const auto again = shop.add_vehicle("12-ب-345-67");
    EXPECT_NE(again, car);
    // An edit cannot bring the deleted id back.
    EXPECT_EQ(shop.refused("save_vehicle", {{"input", {{"id", car}, {"plate", "77 ط 777"}}}}), "خودرو پیدا نشد");
}

TEST(Vehicles, ListRefusesACellOfTheWrongType) {
    struct Case {
        const char* name;
        const char* change;
        std::string want;
    };
    // Every expected answer starts with this text and continues with the cell's actual type, its
    // index and its column name.
    const std::string failed = "خواندن خودروها ناموفق بود: Invalid column type ";
    // A vehicle's own columns stand where its description puts them, so a field added before one moves it.
    const auto at_key = [](std::string_view key) {
        for (std::size_t i = 0; i < kVehicleRecord.fields.size(); ++i) {
            if (kVehicleRecord.fields[i].key == key) return " at index: " + std::to_string(i);
        }
        ADD_FAILURE() << key << " is no key of the vehicle's description";
        return std::string();
    };
    // The owner's name is listed under the key partyName but reported under its column name, name.
    // The visit date and the reading carry the fixed indexes 2 and 3 instead of indexes taken from
    // the description.
    const Case cases[] = {
        {"a plate that is no text", "UPDATE vehicles SET plate=X'41'", failed + "Blob" + at_key("plate") + ", name: plate"},
        {"a model year that is text", "UPDATE vehicles SET year='x'", failed + "Text" + at_key("year") + ", name: year"},
        {"an owner's name that is no text", "UPDATE parties SET name=X'41'", failed + "Blob" + at_key("partyName") + ", name: name"},
        {"a visit date that is text", "UPDATE invoices SET at='x'", failed + "Text at index: 2, name: at"},
        {"a reading that is text", "UPDATE invoices SET odometer='x'", failed + "Text at index: 3, name: odometer"},
    };
    for (const auto& c : cases) {
        SalesShop shop;
        const auto car = shop.add_vehicle("12 ب 345 ایران 67", {{"partyId", shop.add_party("مالک")}});
        auto conn = shop.connect();
        // A visit written straight into the table with a reading of 5000, so the list has invoice
        // cells to read.
        conn.run("INSERT INTO invoices(kind, number, at, items_amount, total_amount, created_at, vehicle_id, odometer)"
                 " VALUES ('sale', 1, 100, 0, 0, 100, ?1, 5000)",
                 car);
        // Before any damage the list reads the row, so the refusal below comes from the changed
        // cell alone.
        ASSERT_EQ(shop.ok("list_vehicles", json::object())[0]["lastOdometer"], 5000) << c.name;
        conn.execute(c.change);
        EXPECT_EQ(shop.refused("list_vehicles", json::object()), c.want) << c.name;
    }
}

// A damaged cell the list never shows fails nothing: the invoices of a deleted vehicle, and a reading
// older than the vehicle's newest one.
TEST(Vehicles, ListPassesOverCellsItDoesNotShow) {
    struct Case {
        const char* name;
        const char* change;
    };
    const Case cases[] = {
        {"a deleted vehicle's visit date that is text", "UPDATE invoices SET at='x' WHERE number=3"},
        {"a deleted vehicle's reading that is text", "UPDATE invoices SET odometer='x' WHERE number=3"},
        {"an older reading that is text", "UPDATE invoices SET odometer='x' WHERE number=1"},
    };
    for (const auto& c : cases) {
        SalesShop shop;
        const auto car = shop.add_vehicle("12 ب 345 ایران 67");
        const auto gone = shop.add_vehicle("22 د 222 ایران 22");
        auto conn = shop.connect();
        const char* insert =
            "INSERT INTO invoices(kind, number, at, items_amount, total_amount, created_at, vehicle_id, odometer)"
            " VALUES ('sale', ?1, ?2, 0, 0, 100, ?3, ?4)";
        // Invoices 1 and 2 belong to car, with 2 being newer and reading 6000; invoice 3 belongs
        // to the vehicle deleted next.
        conn.run(insert, std::int64_t{1}, std::int64_t{100}, car, std::int64_t{5000});
        conn.run(insert, std::int64_t{2}, std::int64_t{200}, car, std::int64_t{6000});
        conn.run(insert, std::int64_t{3}, std::int64_t{300}, gone, std::int64_t{7000});
        shop.ok("delete_vehicle", {{"id", gone}});
        // The whole answer from before the damage, to compare with the answer after it.
        const std::string before = shop.call("list_vehicles").json;
        conn.execute(c.change);
        const auto after = shop.call("list_vehicles");
        ASSERT_TRUE(after.ok) << c.name << ": " << after.error;
        EXPECT_EQ(after.json, before) << c.name;
        // 6000 comes from invoice 2, so invoice 1's older reading is never read, damaged or not.
        EXPECT_EQ(after.value()[0]["lastOdometer"], 6000) << c.name;
    }
}

TEST(Vehicles, DeleteKeepsTheVehicleWhenItsOpenInvoiceCannotGo) {
    SalesShop shop;
    const auto car = shop.add_vehicle("12 ب 345");
    shop.ok("save_invoice_draft", {{"input", {{"vehicleId", car}, {"data", "{}"}, {"itemCount", 1}, {"totalAmount", 0}}}});
    auto conn = shop.connect();
    // From here on, any delete from invoice_drafts aborts with the message blocked.
    conn.execute("CREATE TRIGGER keep_drafts BEFORE DELETE ON invoice_drafts BEGIN SELECT RAISE(ABORT, 'blocked'); END;");
    EXPECT_EQ(shop.refused("delete_vehicle", {{"id", car}}), "حذف خودرو ناموفق بود: blocked");
    EXPECT_EQ(shop.query("SELECT active FROM vehicles"), "1") << "both writes stand or fall together";
}

TEST(Vehicles, VisitSummaryLeavesCancelledInvoicesOut) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const auto car = shop.add_vehicle("12 ب 345");
    // Three visits ten seconds apart: one with a reading, one without, and one with a reading that
    // is then cancelled.
    const std::int64_t t0 = 1'700'000'000;
    shop.save_invoice(testing::sale({testing::hand_line("a", 1000, 1)},
                                    {{"partyId", customer}, {"vehicleId", car}, {"odometer", 1000}, {"at", t0}}));
    shop.save_invoice(testing::sale({testing::hand_line("b", 1000, 1)},
                                    {{"partyId", customer}, {"vehicleId", car}, {"at", t0 + 10}}));
    const auto cancelled = shop.save_invoice(testing::sale(
        {testing::hand_line("c", 1000, 1)}, {{"partyId", customer}, {"vehicleId", car}, {"odometer", 3000}, {"at", t0 + 20}}));
    shop.ok("cancel_invoice", {{"id", cancelled}});
    const auto listed = shop.ok("list_vehicles", json::object())[0];
    EXPECT_EQ(listed["visits"], 2);
    // t0 + 10 is the second invoice; the cancelled one at t0 + 20 is left out.
    EXPECT_EQ(listed["lastVisitAt"], t0 + 10);
    EXPECT_EQ(listed["lastOdometer"], 1000) << "from the newest active invoice that has a reading";
}

}  // namespace
}  // namespace kilomark

namespace kilomark {
namespace {

// The home page's gauges read get_vehicle_counts, the plate search the vehicle list: both must tell the same.
TEST(Vehicles, CountsAgreeWithTheVehicleList) {
    SalesShop shop;
    const auto customer = shop.add_party("مشتری");
    const std::int64_t t0 = 1'700'000'000;
    // Each visit is a one-line sale without a reading, made at the given time.
    const auto visit = [&](std::int64_t car, std::int64_t at) {
        return shop.save_invoice(testing::sale({testing::hand_line("کار", 1000, 1)},
                                               {{"partyId", customer}, {"vehicleId", car}, {"at", at}}));
    };
    const auto twice = shop.add_vehicle("11 ب 111");
    visit(twice, t0);
    visit(twice, t0 + 100);
    const auto cancelled_late = shop.add_vehicle("22 ب 222");
    visit(cancelled_late, t0 - 100);
    // The later visit is cancelled, so this vehicle's last visit stays at t0 - 100.
    shop.ok("cancel_invoice", {{"id", visit(cancelled_late, t0 + 200)}});
    const auto deleted = shop.add_vehicle("33 ب 333");
    visit(deleted, t0 + 300);
    shop.ok("delete_vehicle", {{"id", deleted}});
    shop.add_vehicle("44 ب 444");  // never seen
    const auto early = shop.add_vehicle("55 ب 555");
    visit(early, t0 - 500);

    const auto listed = shop.ok("list_vehicles", json::object());
    // Some since values sit on a last-visit time and others one second past it: t0 - 500 and t0 -
    // 499 for early, t0 + 100 and t0 + 101 for twice. This checks that the bound is inclusive.
    for (const std::int64_t since : {t0 - 1000, t0 - 500, t0 - 499, t0, t0 + 1, t0 + 100, t0 + 101, t0 + 10'000}) {
        std::int64_t visited = 0;
        // A vehicle with no visit has a null lastVisitAt and adds nothing; otherwise the
        // comparison adds 1 or 0.
        for (const auto& vehicle : listed) visited += vehicle["lastVisitAt"].is_number() && vehicle["lastVisitAt"] >= since;
        const auto counts = shop.ok("get_vehicle_counts", {{"since", since}});
        // count is every listed vehicle, four here, whatever the value of since; the deleted
        // vehicle is not among them.
        EXPECT_EQ(counts["count"], listed.size()) << since;
        EXPECT_EQ(counts["visitedSince"], visited) << since;
    }
    // Three vehicles: twice at t0 + 100, cancelled_late at t0 - 100 and early at t0 - 500, all at
    // or after t0 - 500.
    EXPECT_EQ(shop.ok("get_vehicle_counts", {{"since", t0 - 500}})["visitedSince"], 3) << "the table's own check";
    EXPECT_EQ(shop.refused("get_vehicle_counts", json::object()).empty(), false) << "since is required";
}

}  // namespace
}  // namespace kilomark
