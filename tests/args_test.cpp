// How command arguments and records are read, and how unknown names are told apart.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "args/args.h"
#include "books_test_support.h"
#include "dispatch/dispatcher.h"

namespace kilomark {
namespace {

// Reads with `read` from the JSON text; answers the value as JSON text, or the error text.
std::string read_arg(const std::string& payload, const std::function<json(const Args&)>& read) {
    // The payload is parsed once, outside the try. A parse problem such as "{" surfaces later as
    // the reader's own CommandError, as the "not JSON" case shows.
    const ParsedArguments parsed = parse_arguments(payload);
    try {
        // The command name is fixed to delete_cheque, so every expected error below names that
        // command.
        return read(Args("delete_cheque", parsed)).dump();
    } catch (const CommandError& e) {
        return e.what();
    }
}

TEST(Args, IntegerKind) {
    auto id = [](const Args& a) { return json(a.integer("id")); };
    // Every refusal starts with this prefix naming the key and the command; the cases spell out
    // only what follows it.
    const std::string bad = "invalid args `id` for command `delete_cheque`: ";
    struct Case {
        const char* name;
        std::string payload;
        std::string want;
    };
    // The cases walk the i64 boundary: 9223372036854775807 is the largest signed 64-bit value and
    // is read, while one more is refused as out of range. Any number written with a fraction or an
    // exponent is refused as a float, even when its value is whole; 1e3 is reported as 1000.0.
    const Case cases[] = {
        {"plain integer", R"({"id": 7})", "7"},
        {"largest 64-bit value", R"({"id": 9223372036854775807})", "9223372036854775807"},
        {"smallest 64-bit value", R"({"id": -9223372036854775808})", "-9223372036854775808"},
        {"one past the largest", R"({"id": 9223372036854775808})",
         bad + "invalid value: integer `9223372036854775808`, expected i64"},
        {"fraction", R"({"id": 3.5})", bad + "invalid type: floating point `3.5`, expected i64"},
        {"exponent", R"({"id": 1e3})", bad + "invalid type: floating point `1000.0`, expected i64"},
        {"integral float", R"({"id": 1.0})", bad + "invalid type: floating point `1.0`, expected i64"},
        {"string", R"({"id": "3"})", bad + "invalid type: string \"3\", expected i64"},
        {"null", R"({"id": null})", bad + "invalid type: null, expected i64"},
        {"missing", R"({"other": 1})", bad + "command delete_cheque missing required key id"},
        {"not an object", R"([1])", bad + "invalid type: sequence, expected a map"},
        {"not JSON", "{", bad + "invalid type: value, expected a map"},
    };
    // Each failure is tagged with its case's name, so one broken case cannot hide which one it
    // was.
    for (const auto& c : cases) EXPECT_EQ(read_arg(c.payload, id), c.want) << c.name;
}

TEST(Args, OtherKinds) {
    struct Case {
        const char* name;
        std::string payload;
        std::function<json(const Args&)> read;
        std::string want;
    };
    auto text = [](const Args& a) { return json(a.text("t")); };
    auto flag = [](const Args& a) { return json(a.boolean("b")); };
    auto bytes = [](const Args& a) { return json(a.bytes("image")); };
    auto list = [](const Args& a) { return json(a.integers("dates")); };
    // optional_integer is called twice, once to test and once to read. An absent key and a null
    // both read as none, while a mistyped value is still refused.
    auto maybe_int = [](const Args& a) { return a.optional_integer("partyId") ? json(*a.optional_integer("partyId")) : json("none"); };
    auto maybe_text = [](const Args& a) { return a.optional_text("kind") ? json(*a.optional_text("kind")) : json("none"); };
    const std::string big(100, '1');
    // No value is coerced: 5 is not text and 0 is not a boolean. Bytes must be integers from 0 to
    // 255, so 256 and -1 are refused as out-of-range values and 1.5 as the wrong type.
    const Case cases[] = {
        {"text", R"({"t": "سلام"})", text, "\"سلام\""},
        {"text given a number", R"({"t": 5})", text, "invalid args `t` for command `delete_cheque`: invalid type: integer `5`, expected a string"},
        {"boolean", R"({"b": false})", flag, "false"},
        {"boolean given 0", R"({"b": 0})", flag, "invalid args `b` for command `delete_cheque`: invalid type: integer `0`, expected a boolean"},
        {"bytes", R"({"image": [0, 255]})", bytes, "[0,255]"},
        {"byte 256", R"({"image": [0, 256]})", bytes, "invalid args `image` for command `delete_cheque`: invalid value: integer `256`, expected u8"},
        {"byte -1", R"({"image": [-1]})", bytes, "invalid args `image` for command `delete_cheque`: invalid value: integer `-1`, expected u8"},
        {"byte fraction", R"({"image": [1.5]})", bytes, "invalid args `image` for command `delete_cheque`: invalid type: floating point `1.5`, expected u8"},
        {"integer list", R"({"dates": [1700000000, -5]})", list, "[1700000000,-5]"},
        {"optional absent", R"({})", maybe_int, "\"none\""},
        {"optional null", R"({"partyId": null})", maybe_int, "\"none\""},
        {"optional given", R"({"partyId": 4})", maybe_int, "4"},
        {"optional mistyped", R"({"partyId": "4"})", maybe_int, "invalid args `partyId` for command `delete_cheque`: invalid type: string \"4\", expected i64"},
        {"optional text absent", R"({})", maybe_text, "\"none\""},
    };
    for (const auto& c : cases) EXPECT_EQ(read_arg(c.payload, c.read), c.want) << c.name;
}

TEST(Args, LongByteArraysSurviveTheirCompactForm) {
    // Long arrays of small integers are held compactly; every reader must see the same values.
    std::string payload = R"({"image": [)";
    // Builds 1000 values cycling through 0 to 255, then appends one more, giving 1001 entries.
    // with_256 shares the same 1000 values but ends in 256 instead of 7.
    for (int i = 0; i < 1000; ++i) payload += std::to_string(i % 256) + ",";
    std::string with_256 = payload + "256]}";
    payload += "7]}";
    const ParsedArguments parsed = parse_arguments(payload);
    const auto bytes = Args("x_command_", parsed).bytes("image");
    // Index 255 holds 255 % 256 = 255, and index 1000 holds the appended 7.
    ASSERT_EQ(bytes.size(), 1001u);
    EXPECT_EQ(bytes[255], 255);
    EXPECT_EQ(bytes[1000], 7);
    // integers() reads the same compact array: index 300 holds 300 % 256 = 44.
    EXPECT_EQ(Args("x_command_", parsed).integers("image").at(300), 300 % 256);
    // A single out-of-range value at the very end of a long array is still caught by the byte
    // reader.
    EXPECT_EQ(read_arg(with_256, [](const Args& a) { return json(a.bytes("image").size()); }),
              "invalid args `image` for command `delete_cheque`: invalid value: integer `256`, expected u8");
}

TEST(Args, RecordReader) {
    auto account = [](SentValue v) {
        RecordReader r(v, "Account");
        json out;
        out["id"] = r.optional_integer("id") ? json(*r.optional_integer("id")) : json(nullptr);
        out["name"] = r.text("name");
        // The balance is read only for its type check: the string "5" case below is refused even
        // though the value would be discarded.
        r.integer("balance");  // read and ignored, still type-checked
        return out;
    };
    auto read = [&](const std::string& payload) {
        return read_arg(payload, [&](const Args& a) { return a.record("input", account); });
    };
    const std::string bad = "invalid args `input` for command `delete_cheque`: ";
    // The unknown key is dropped without error, and the absent id comes out as null.
    EXPECT_EQ(read(R"({"input": {"name": "a", "balance": 5, "unknown": [1]}})"), R"({"id":null,"name":"a"})");
    // A key the record reads, given twice, is refused even though both values are valid text.
    EXPECT_EQ(read(R"({"input": {"name": "a", "name": "b", "balance": 5}})"), bad + "duplicate field `name`");
    // A key the record does not read is ignored however often it comes.
    EXPECT_EQ(read(R"({"input": {"name": "a", "balance": 5, "foo": 1, "foo": 2}})"), R"({"id":null,"name":"a"})");
    // The page's data holds no mark of its own: a key spelt like a marker is an ordinary unknown key.
    EXPECT_EQ(read(R"({"input": {"\u001duplicate": "zz", "\u0001duplicate": "zz", "name": "a", "balance": 5}})"),
              R"({"id":null,"name":"a"})");
    // The marker-like key is skipped as unknown, and the repeated name after it is still refused.
    EXPECT_EQ(read(R"({"input": {"\u001duplicate": "zz", "name": "a", "balance": 5, "name": "b"}})"),
              bad + "duplicate field `name`");
    // Repeats are known per object: a repeated key of a nested object (dropped with its value) marks nothing.
    EXPECT_EQ(read(R"({"input": {"name": "a", "balance": 5, "x": {"name": 1, "name": 2}, "x": {"balance": 1, "balance": 2}}})"),
              R"({"id":null,"name":"a"})");
    // The value is checked against the type its reader expects, so the string "5" fails the
    // integer read of balance.
    EXPECT_EQ(read(R"({"input": {"name": "a", "balance": "5"}})"), bad + "invalid type: string \"5\", expected i64");
    // A missing required field is named; a value that is not an object is refused by naming the
    // struct it should have been.
    EXPECT_EQ(read(R"({"input": {"balance": 5}})"), bad + "missing field `name`");
    EXPECT_EQ(read(R"({"input": "x"})"), bad + "invalid type: string \"x\", expected struct Account");
    EXPECT_EQ(read(R"({"input": null})"), bad + "invalid type: null, expected struct Account");
    // With no input key at all, the command-level missing-key message is used instead of a field
    // message.
    EXPECT_EQ(read(R"({})"), bad + "command delete_cheque missing required key input");
}

TEST(Args, RecordReaderArrayForms) {
    using Length = RecordReader::ArrayLength;
    // The key order gives the array positions: index 0 is name and index 1 is count.
    static constexpr const char* keys[] = {"name", "count"};
    struct Case {
        const char* name;
        Length length;
        std::string input;
        std::string want;
    };
    const std::string bad = "invalid args `input` for command `delete_cheque`: ";
    // every_key needs exactly two elements. leading_keys accepts a shorter array, filling count
    // from integer_or's default of 7, but still refuses a longer one. The object form is read by
    // name in any key order.
    const Case cases[] = {
        {"every key given", Length::every_key, R"(["a", 2])", R"(["a",2])"},
        {"every key: a short array is refused", Length::every_key, R"(["a"])",
         bad + "invalid length 1, expected struct Pair with 2 elements"},
        {"every key: a long array is refused", Length::every_key, R"(["a", 2, 3])",
         bad + "invalid length 3, expected struct Pair with 2 elements"},
        {"leading keys: the missing key takes its default", Length::leading_keys, R"(["a"])", R"(["a",7])"},
        {"leading keys: a long array is refused", Length::leading_keys, R"(["a", 2, 3])",
         bad + "invalid length 3, expected struct Pair with 2 elements"},
        {"an array value is type-checked", Length::leading_keys, R"(["a", "2"])",
         bad + "invalid type: string \"2\", expected i64"},
        {"the object form still reads", Length::every_key, R"({"count": 2, "name": "a"})", R"(["a",2])"},
        {"neither form is refused", Length::every_key, "5", bad + "invalid type: integer `5`, expected struct Pair"},
    };
    for (const auto& c : cases) {
        auto pair = [&](SentValue v) {
            // The reader is built inside each case because the array-length rule comes from the
            // case.
            const RecordReader r(v, "Pair", keys, c.length);
            return json::array({r.text("name"), r.integer_or("count", 7)});
        };
        const std::string payload = R"({"input": )" + c.input + "}";
        EXPECT_EQ(read_arg(payload, [&](const Args& a) { return a.record("input", pair); }), c.want) << c.name;
    }
}

TEST(Args, NestingIsLimitedWhileParsing) {
    // `levels` arrays and objects nested, the payload's own object included.
    const auto nested = [](const std::string& key, std::size_t levels) {
        // nested("id", 3) gives {"id": [[]]}: the payload's object is level one and each bracket
        // pair adds a level, so levels - 1 pairs are written.
        return "{\"" + key + "\": " + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    // `count` objects nested inside the payload's key.
    const auto objects_in = [](const std::string& key, std::size_t count) {
        std::string text = "{\"" + key + "\": ";
        for (std::size_t i = 0; i < count; ++i) text += R"({"a": )";
        // objects_in("id", 2) gives {"id": {"a": {"a": 1}}}. The payload's own object adds one
        // level, so 128 objects make 129 levels and are refused, while 127 are read.
        return text + "1" + std::string(count, '}') + "}";
    };
    const auto id = [](const Args& a) { return json(a.integer("id")); };
    const std::string too_deep = "nesting deeper than 128 levels";
    struct Case {
        const char* name;
        std::string payload;
        std::string want;
    };
    // At exactly 128 levels parsing succeeds and the reader refuses the value as not an integer;
    // at 129 the depth limit fires first. A too-deep value under another key names that key, and
    // one outside any key names the key being read.
    const Case cases[] = {
        {"128 levels are read", nested("id", 128), "invalid args `id` for command `delete_cheque`: invalid type: sequence, expected i64"},
        {"129 levels are refused", nested("id", 129), "invalid args `id` for command `delete_cheque`: " + too_deep},
        {"objects count as levels", objects_in("id", 128), "invalid args `id` for command `delete_cheque`: " + too_deep},
        {"127 objects inside the payload are read", objects_in("id", 127),
         "invalid args `id` for command `delete_cheque`: invalid type: map, expected i64"},
        {"the key it lies under is named", R"({"id": 5, "junk": )" + std::string(200, '[') + std::string(200, ']') + "}",
         "invalid args `junk` for command `delete_cheque`: " + too_deep},
        {"outside any key the key read is named", std::string(200, '[') + std::string(200, ']'),
         "invalid args `id` for command `delete_cheque`: " + too_deep},
        {"refused before the text ends", nested("id", 100000).substr(0, 60000),
         "invalid args `id` for command `delete_cheque`: " + too_deep},
    };
    // The cut payload is not even complete JSON, yet it yields the depth error, so the limit fires
    // while the text is still being read.
    for (const auto& c : cases) EXPECT_EQ(read_arg(c.payload, id), c.want) << c.name;
    // The shell's own operations parse with the same limit.
    EXPECT_FALSE(parse_limited_json(std::string(128, '[') + std::string(128, ']')).is_discarded());
    EXPECT_TRUE(parse_limited_json(std::string(129, '[') + std::string(129, ']')).is_discarded());
    EXPECT_TRUE(parse_limited_json(R"({"rid": )" + std::string(100000, '[') + std::string(100000, ']') + "}").is_discarded());
}

TEST(Args, DeepRecordsAreRefusedByEveryCommandThatTakesTheArrayForm) {
    // The array form of a record once copied its values recursively: 100 000 levels ended the process.
    testing::Shop shop;
    const auto nested = [](std::size_t levels) {
        // nested(128) puts the input 127 arrays deep, making 128 levels once the payload's own
        // object is counted.
        return R"({"input": )" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    struct Case {
        std::string command;
        std::string at_128;  // the record's own refusal once the value is read
    };
    const Case cases[] = {
        {"save_account", "invalid length 1, expected struct Account with 6 elements"},
        {"save_category", "invalid length 1, expected struct Category with 3 elements"},
        {"save_party", "invalid length 1, expected struct Party with 8 elements"},
        {"save_cheque", "invalid length 1, expected struct Cheque with 14 elements"},
        {"save_transaction", "invalid length 1, expected struct Transaction with 20 elements"},
        {"add_monthly_expenses", "invalid length 1, expected struct Transaction with 20 elements"},
        {"save_invoice", "invalid type: sequence, expected a string"},
    };
    for (const auto& c : cases) {
        const std::string error = "invalid args `input` for command `" + c.command + "`: ";
        // At 127 and 128 levels the value gets past the parser, and the record refuses it by
        // shape: either a length of 1 against its element count, or, for save_invoice, a sequence
        // where a string is expected.
        EXPECT_EQ(testing::answer(shop.call(c.command, nested(127))), error + c.at_128) << c.command << " 127";
        EXPECT_EQ(testing::answer(shop.call(c.command, nested(128))), error + c.at_128) << c.command << " 128";
        // 129 and 100000 levels never reach the record: the parser refuses them with the depth
        // message under the input key.
        for (const std::size_t levels : {129, 100000}) {
            EXPECT_EQ(testing::answer(shop.call(c.command, nested(levels))), error + "nesting deeper than 128 levels")
                << c.command << " " << levels;
        }
    }
    // Deep inside a record's list, and deep inside an object form.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Excess depth inside an items list, or under an unknown key of an object form, is refused the
    // same way, even though unknown keys are otherwise ignored.
    EXPECT_EQ(testing::answer(shop.call("save_invoice", R"({"input": {"kind": "sale", "at": 1, "items": [)" + deep + "]}}")),
              "invalid args `input` for command `save_invoice`: nesting deeper than 128 levels");
    EXPECT_EQ(testing::answer(shop.call("save_product", R"({"input": {"name": "a", "x": )" + deep + "}}")),
              "invalid args `input` for command `save_product`: nesting deeper than 128 levels");
    // After all the refusals, an ordinary command still succeeds on the same shop.
    EXPECT_TRUE(shop.call("list_accounts").ok);
}

TEST(Args, ManySmallIntegersWhereRecordsAreExpected) {
    // 64 or more integers 0..255 are held as bytes; a list of records must still say what it expected.
    std::string many = "[";
    // Builds "[1,2,...,70]": 70 integers all within 0 to 255, more than the 64 at which values are
    // held as bytes.
    for (int i = 1; i <= 70; ++i) many += std::to_string(i) + (i < 70 ? "," : "]");
    testing::Shop shop;
    const std::string error = "invalid args `input` for command `save_invoice`: ";
    // Items given as plain integers are refused at the first element, 1, naming the struct each
    // item should be.
    EXPECT_EQ(testing::answer(shop.call("save_invoice", R"({"input": {"kind": "sale", "at": 1, "items": )" + many + "}}")),
              error + "invalid type: integer `1`, expected struct InvoiceItemInput");
    EXPECT_EQ(testing::answer(shop.call("save_invoice", R"({"input": {"kind": "sale", "at": 1, "items": [[null, "t", 1000, 5]], "payments": )" + many + "}}")),
              error + "invalid type: integer `1`, expected struct InvoicePaymentInput");
    // A whole input given as the 70-integer array is read in the array form and refused by length:
    // 70 against 9 elements.
    EXPECT_EQ(testing::answer(shop.call("save_invoice", R"({"input": )" + many + "}")),
              error + "invalid length 70, expected struct InvoiceInput with 9 elements");
    EXPECT_EQ(testing::answer(shop.call("save_account", R"({"input": )" + many + "}")),
              "invalid args `input` for command `save_account`: invalid length 70, expected struct Account with 6 elements");
}

TEST(Args, RepeatedKeysOfTheIssueThroughSaveCategory) {
    testing::Shop shop;
    struct Case {
        const char* name;
        std::string input;
        bool saved;
        std::string refusal;
    };
    // These replay the RecordReader cases through a real command: ok is true when the category was
    // saved, and only a refused case's error text is compared.
    const Case cases[] = {
        {"an unknown key twice is ignored", R"({"name":"c","kind":"income","foo":1,"foo":2})", true, ""},
        {"a key spelt like a marker is an unknown key", R"({"\u001duplicate":"zz","name":"b","kind":"income"})", true, ""},
        {"a listed key twice is refused", R"({"name":"d","kind":"income","name":"e"})", false, "duplicate field `name`"},
    };
    for (const auto& c : cases) {
        const auto outcome = shop.call("save_category", R"({"input":)" + c.input + "}");
        EXPECT_EQ(outcome.ok, c.saved) << c.name << ": " << testing::answer(outcome);
        if (!c.saved) {
            EXPECT_EQ(outcome.error, "invalid args `input` for command `save_category`: " + c.refusal) << c.name;
        }
    }
}

TEST(Dispatcher, NamesMatchExactly) {
    struct Case {
        std::string name;
        bool known;
    };
    // Names match exactly: a change of case, a leading or trailing space, or a dropped last letter
    // is not found. Two cases fall just outside the table's shortest and longest name lengths.
    const Case cases[] = {
        {"get_tarvo_data", true},
        {"GET_TARVO_DATA", false},
        {"get_tarvo_data ", false},
        {" get_tarvo_data", false},
        {"get_tarvo_dat", false},
        {"abcdefghi", false},                      // shorter than any name
        {std::string(35, 'a'), false},             // longer than any name
        {"shell:updater_download_and_install", true},  // the longest name
        {"save_party", true},                      // the shortest name
    };
    for (const auto& c : cases) EXPECT_EQ(find_command(c.name) != nullptr, c.known) << "'" << c.name << "'";
    // The length window is the table's own: every entry, the shortest and longest included, is found.
    for (const auto& entry : command_table()) EXPECT_EQ(find_command(entry.name), &entry) << entry.name;
    // command_not_found builds the reply text for an unknown name, embedding the name as given.
    EXPECT_EQ(command_not_found("nope_nope_nope"), "Command nope_nope_nope not found");
}

// A command that may wait (for a passcode's turn, a dialog, the network) never runs on the main thread,
// where it would hold the windows; the update's own never holds a worker either. The commands that run at
// once are whatever the table says: no second list of them is kept here.
TEST(Dispatcher, CommandsThatMayWaitNeverRunAtOnce) {
    // The expected run mode for each command that may wait: own_thread for the updater's two,
    // as_task for the rest.
    const std::map<std::string_view, Runs> waiting = {
        {"verify_settings_password", Runs::as_task},
        {"set_settings_password", Runs::as_task},
        {"export_workbook", Runs::as_task},
        {"shell:open_dialog", Runs::as_task},
        {"shell:updater_check", Runs::own_thread},
        {"shell:updater_download_and_install", Runs::own_thread},
    };
    std::set<std::string_view> names;
    for (const auto& entry : command_table()) {
        names.insert(entry.name);
        // Only the listed commands are checked; every other entry's run mode is whatever the table
        // says.
        if (const auto found = waiting.find(entry.name); found != waiting.end()) {
            EXPECT_EQ(entry.runs, found->second) << entry.name;
        }
    }
    // Collecting the names into a set and comparing its size with the table's shows that no name
    // appears twice.
    EXPECT_EQ(names.size(), command_table().size()) << "no name twice";
    // Each listed command must exist in the table, so a renamed command fails here instead of
    // silently going unchecked.
    for (const auto& [name, runs] : waiting) EXPECT_TRUE(names.contains(name)) << name;
}

}  // namespace
}  // namespace kilomark
