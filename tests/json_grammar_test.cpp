/*
 * Checks is_one_json_value against a table of inputs that each must or must not be exactly one
 * JSON value, with only JSON white space around it, and then against arrays and objects nested
 * 100,000 deep. The table accepts some inputs on grammar alone, such as lone surrogate escapes and
 * an exponent too large for a double. It refuses a form feed, a byte order mark, a trailing NUL,
 * leading zeros and bytes that are not UTF-8. The nesting test expects balanced input to pass and
 * input with one closing bracket too few to fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/workshop/json_grammar.h"

namespace kilomark {
namespace {

TEST(JsonGrammar, OneValueByTheGrammar) {
    struct Case {
        const char* name;
        // A std::string rather than a C string, so that the NUL case keeps its third byte; built
        // from a literal, it would end at the NUL and read as plain "{}".
        std::string text;
        bool want;
    };
    const Case cases[] = {
        {"object with members", R"({"a":[1,-2.5e+3,true,false,null],"b":{"c":"د"}})", true},
        {"white space around", " \t\r\n[ ] \n", true},
        {"bare literals and numbers", "-0", true},
        {"every simple escape", R"("\"\\\/\b\f\n\r\t\u00e9")", true},
        {"lone surrogate escapes", R"(["\ud800","\uDC00x"])", true},
        {"huge exponent", "1E400", true},
        {"empty", "", false},
        {"white space alone", " \n", false},
        {"a second value", "[1] [2]", false},
        {"text after the value", "{} x", false},
        {"form feed is no white space", "\f{}", false},
        {"byte order mark", "\xEF\xBB\xBF{}", false},
        {"NUL after the value", std::string("{}\0", 3), false},
        {"leading zero", "01", false},
        {"fraction without digits", "1.", false},
        {"exponent without digits", "1e+", false},
        {"minus alone", "-", false},
        {"plus sign", "+1", false},
        {"trailing comma in an array", "[1,]", false},
        {"trailing comma in an object", R"({"a":1,})", false},
        {"missing colon", R"({"a" 1})", false},
        {"name that is not a string", "{a:1}", false},
        {"unclosed array", "[1", false},
        {"mismatched brackets", "[1}", false},
        {"unknown escape", R"("\x")", false},
        {"short unicode escape", R"("\u12")", false},
        {"control character in a string", "\"a\tb\"", false},
        {"unterminated string", "\"abc", false},
        {"misspelt literal", "tru", false},
        {"single quotes", "'a'", false},
        {"bytes that are not UTF-8", "\"\xFF\"", false},
    };
    // Each case's name goes into the failure message, so a mismatch names the input rather than a
    // table position.
    for (const auto& c : cases) EXPECT_EQ(is_one_json_value(c.text), c.want) << c.name;
}

TEST(JsonGrammar, DeepNestingNeedsNoCallStack) {
    const std::size_t depth = 100'000;
    // 100,000 opening brackets then as many closing ones: balanced, so accepted.
    EXPECT_TRUE(is_one_json_value(std::string(depth, '[') + std::string(depth, ']')));
    std::string objects;
    // Each level opens an object whose member "a" holds the next level; the innermost value is 1,
    // followed by every closing brace.
    for (std::size_t i = 0; i < depth; ++i) objects += R"({"a":)";
    objects += "1" + std::string(depth, '}');
    EXPECT_TRUE(is_one_json_value(objects));
    // One closing bracket short, so the outermost array is still open at the end of the text and
    // the whole must be refused.
    EXPECT_FALSE(is_one_json_value(std::string(depth, '[') + std::string(depth - 1, ']')));
}

}  // namespace
}  // namespace kilomark
