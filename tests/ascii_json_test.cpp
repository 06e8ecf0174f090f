// Replies cross to the page as ASCII JSON: the same value, each character beyond ASCII escaped.
#include <gtest/gtest.h>

#include <string>

#include "base/json_args.h"
#include "shell/ascii_json.h"

namespace kilomark {
namespace {

using shell::ascii_json;

bool all_ascii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

TEST(AsciiJson, EscapesEachCharacterBeyondAscii) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {R"([{"id":1,"name":"x"}])", R"([{"id":1,"name":"x"}])"},
        {"\"\xd8\xb9\xd9\x84\xdb\x8c 0912\"", R"("\u0639\u0644\u06cc 0912")"},  // Persian letters, digits kept
        {"\"\xc3\xa9\"", R"("\u00e9")"},                                          // two bytes
        {"\"\xe2\x82\xac\"", R"("\u20ac")"},                                      // three bytes
        {"\"\xf0\x9f\x9a\x97\"", R"("\ud83d\ude97")"},                            // four bytes: a surrogate pair
        {"\"a\\\"\xd8\xb2\\\\\"", R"("a\"\u0632\\")"},                           // beside escapes already there
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ascii_json(c.in), c.out) << c.in;
    }
}

TEST(AsciiJson, GivesTheSameValue) {
    const json value = {{"plate", "27 \xd8\xb2 104 - 10"},
                        {"model", "\xd9\xbe\xda\x98\xd9\x88 206"},
                        {"note", "\xf0\x9f\x9a\x97 \"quoted\" \\ \n"},
                        {"rows", {1, 2.5, nullptr, true}}};
    const std::string escaped = ascii_json(value.dump());
    EXPECT_TRUE(all_ascii(escaped));
    EXPECT_EQ(json::parse(escaped), value);
}

TEST(AsciiJson, TurnsInvalidBytesIntoTheReplacementCharacter) {
    // A lone continuation byte, a cut sequence at the end, an overlong form and an encoded surrogate.
    EXPECT_EQ(ascii_json("\"\x80x\""), R"("\ufffdx")");
    EXPECT_EQ(ascii_json("\"\xd8"), R"("\ufffd)");
    EXPECT_EQ(ascii_json("\"\xc0\xaf\""), R"("\ufffd\ufffd")");
    EXPECT_EQ(ascii_json("\"\xed\xa0\x80\""), R"("\ufffd\ufffd\ufffd")");
}

}  // namespace
}  // namespace kilomark
