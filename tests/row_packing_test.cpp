// Long list replies cross with their keys written once; rebuilt as the page's bridge script does, they
// must give exactly the array of objects the plain text gives, keys in the same order.
#include <gtest/gtest.h>

#include <string>

#include "shell/row_packing.h"

#include <nlohmann/json.hpp>

namespace kilomark {
namespace {

using ordered = nlohmann::ordered_json;
using shell::kSmallestPackedReply;
using shell::pack_rows;

// The bridge script's rebuilding, step for step: a text column's number is an index into the texts.
ordered unpack(const std::string& packed) {
    // The packed reply is marked by a leading '#', and only the rest is JSON, so the marker is
    // dropped before parsing.
    EXPECT_EQ(packed.front(), '#');
    // The parsed array holds, in order, the keys, one flag per column, the shared texts, and then
    // every row's values laid end to end.
    const ordered parts = ordered::parse(packed.substr(1));
    const ordered& keys = parts.at(0);
    const ordered& text_columns = parts.at(1);
    const ordered& texts = parts.at(2);
    const ordered& values = parts.at(3);
    // Each row takes exactly as many values as there are keys, so the flat values split into rows
    // of this width.
    const std::size_t width = keys.size();
    ordered rows = ordered::array();
    // The index advances only inside the column loop; for example keys ["id","name"], flags [0,1],
    // texts ["n"] and values [1,0,2,0] rebuild [{"id":1,"name":"n"},{"id":2,"name":"n"}].
    for (std::size_t at = 0; at < values.size();) {
        ordered record = ordered::object();
        for (std::size_t column = 0; column < width; ++column, ++at) {
            const ordered& value = values.at(at);
            // A flagged column's number is looked up in the texts, but a null is kept as null,
            // which is how an absent owner's name or phone comes back.
            record[keys.at(column).get<std::string>()] =
                text_columns.at(column) == 1 && !value.is_null() ? texts.at(value.get<std::size_t>()) : value;
        }
        rows.push_back(std::move(record));
    }
    return rows;
}

// A list of `count` copies of the objects in `cycle` (taken in turn), long enough to be packed.
std::string list_of(const std::vector<std::string>& cycle, std::size_t count = 0) {
    std::string text = "[";
    // With no count, objects are added until the text passes kSmallestPackedReply by 10
    // characters, just long enough to be packed; with a count, exactly that many objects are
    // written.
    for (std::size_t i = 0; count ? i < count : text.size() < kSmallestPackedReply + 10; ++i) {
        if (i > 0) text += ',';
        // The cycle repeats by index modulo its size, so two objects alternate row by row.
        text += cycle[i % cycle.size()];
    }
    return text + "]";
}

TEST(RowPacking, RebuildsTheSameRows) {
    struct Case {
        const char* name;
        std::vector<std::string> cycle;
    };
    const Case cases[] = {
        {"reminders: numbers, texts and an owner that may be missing",
         {R"({"vehicleId":8748,"plate":"27 \u0632 104 - 10","partyName":"مشتری 1","partyPhone":null,"dueAt":1460191754})",
          R"({"vehicleId":8749,"plate":"27 \u0632 104 - 10","partyName":null,"partyPhone":"0912","dueAt":-5})"}},
        {"escapes, quotes and brackets inside texts",
         {R"({"a":"x\"],{\\","b":"\\","c":"\u0000\n"})", R"({"a":"}","b":"[","c":"\"\""})"}},
        {"a column of strings and numbers keeps both as written",
         {R"({"id":1,"v":"7"})", R"({"id":2,"v":7})", R"({"id":3,"v":null})"}},
        {"nested values are copied whole, texts inside them left inline",
         {R"({"id":1,"lines":[{"t":"a","q":[1,2]},{"t":"}"}],"m":{"k":"]"}})", R"({"id":2,"lines":[],"m":{}})"}},
        {"all-null column, booleans, exponents and whitespace",
         {R"( { "n" : null , "b" : true , "x" : 1.5e3 , "s" : "" } )", R"({"n":null,"b":false,"x":-0,"s":"s"})"}},
        {"a key that would clash with an index stays a key", {R"({"0":"a","1":2})", R"({"0":"b","1":3})"}},
    };
    for (const Case& c : cases) {
        const std::string plain = list_of(c.cycle);
        const auto packed = pack_rows(plain);
        ASSERT_TRUE(packed.has_value()) << c.name;
        // The ordered JSON type keeps keys as written, so comparing the dumps checks the values
        // and the key order together.
        EXPECT_EQ(unpack(*packed).dump(), ordered::parse(plain).dump()) << c.name;
    }
}

TEST(RowPacking, WritesEachKeyAndRepeatedTextOnce) {
    const std::string plain = list_of({R"({"plate":"12 ب 345 - 67","title":"تعویض روغن"})"}, 2000);
    const auto packed = pack_rows(plain);
    ASSERT_TRUE(packed.has_value());
    // The first and last occurrence coincide only when the string appears once in the whole packed
    // text.
    EXPECT_EQ(packed->rfind("\"plate\""), packed->find("\"plate\""));
    EXPECT_EQ(packed->rfind("تعویض روغن"), packed->find("تعویض روغن"));
    // Two thousand identical rows must shrink to under a fifth of the plain size.
    EXPECT_LT(packed->size() * 5, plain.size());
}

TEST(RowPacking, LeavesOtherRepliesAsTheyAre) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string row = R"({"id":1,"name":"n"})";
    // Each case breaks one thing the packer needs: enough length, a list made only of objects with
    // the same keys in the same order, an allowed key name, or JSON that ends at the list's
    // closing bracket.
    const Case cases[] = {
        {"a short list", "[" + row + "," + row + "]"},
        {"one object", list_of({row}, 1)},
        {"keys in another order", list_of({row, R"({"name":"n","id":1})"})},
        {"a key missing", list_of({row, R"({"id":1})"})},
        {"a key more", list_of({row, R"({"id":1,"name":"n","x":0})"})},
        {"an empty object", list_of({row, "{}"})},
        {"a list of numbers", list_of({"1"})},
        {"objects and a number", list_of({row, "5"})},
        {"an object, not a list", R"({"rows":)" + list_of({row}) + "}"},
        {"a prototype key", list_of({R"({"__proto__":1,"a":2})"})},
        {"text after the list", list_of({row}) + "x"},
        {"a list cut short", list_of({row}).substr(0, kSmallestPackedReply)},
        {"a text never closed", list_of({row}).substr(0, list_of({row}).size() - 1) + R"(,{"id":1,"name":"abc})"},
    };
    // A refused reply gives no value.
    for (const Case& c : cases) EXPECT_FALSE(pack_rows(c.text).has_value()) << c.name;
}

TEST(RowPacking, FindsEachRowsValueOfAColumn) {
    const std::string packed = *pack_rows(list_of({R"({"id":1,"name":"id,\"x\"","odo":-25})", R"({"id":22,"name":"b","odo":null})"}, 3000));
    // Each place is an offset and length into the packed text itself, one per row, so the slice is
    // the value exactly as it was written.
    const auto places = shell::packed_column_places(packed, "odo");
    ASSERT_TRUE(places.has_value());
    ASSERT_EQ(places->size(), 3000u);
    EXPECT_EQ(packed.substr((*places)[0].at, (*places)[0].length), "-25");
    EXPECT_EQ(packed.substr((*places)[1].at, (*places)[1].length), "null");
    const auto ids = shell::packed_column_places(packed, "id");
    ASSERT_TRUE(ids.has_value());
    // Row 2999 has an odd index, so it comes from the second object of the cycle, whose id is 22.
    EXPECT_EQ(packed.substr((*ids)[2999].at, (*ids)[2999].length), "22");

    const std::string plain = list_of({R"({"id":1,"odo":2})"}, 3000);
    const struct {
        const char* name;
        std::string text;
        const char* key;
    } refused[] = {
        {"an unknown key", packed, "od"},
        {"a plain list", plain, "odo"},
        {"text after it", packed + "x", "odo"},
        {"cut short", packed.substr(0, packed.size() - 1), "odo"},
        {"a value short of a row", packed.substr(0, packed.size() - 2) + ",1]]", "odo"},
    };
    // Each of these must give no places: a key that is not among the columns, a reply that was
    // never packed, a character added or removed at the end, or one value too many to fill whole
    // rows.
    for (const auto& c : refused) EXPECT_FALSE(shell::packed_column_places(c.text, c.key).has_value()) << c.name;
}

}  // namespace
}  // namespace kilomark
