// The text a reply crosses to the page as: a kept list's text is made once while the core keeps the list,
// and is always the text the same reply would be given afresh.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/ascii_json.h"
#include "shell/page_text.h"
#include "shell/row_packing.h"

namespace kilomark {
namespace {

using shell::page_text;

// A list long enough to be packed, with Persian texts that must come out escaped.
std::string long_list(const std::string& name) {
    std::string text = "[";
    for (int i = 0; i < 2000; ++i) {
        if (i) text += ',';
        text += R"({"id":)" + std::to_string(i) + R"(,"name":")" + name + R"(","phone":null})";
    }
    return text + "]";
}

std::string made_afresh(const std::string& json_text) {
    auto packed = shell::pack_rows(json_text);
    return shell::ascii_json(packed ? *packed : json_text);
}

TEST(PageText, EveryReplyCrossesAsItsPackedAsciiText) {
    for (const std::string& json_text : {long_list("علی"), std::string(R"({"name":"رضا"})"), std::string("null")}) {
        EXPECT_EQ(*page_text(Reply::json_written(json_text)), made_afresh(json_text));
        auto kept = std::make_shared<const std::string>(json_text);
        EXPECT_EQ(*page_text(Reply::kept(kept)), made_afresh(json_text));
    }
}

TEST(PageText, AKeptListIsMadeOnceWhileTheCoreKeepsIt) {
    auto kept = std::make_shared<const std::string>(long_list("مریم"));
    const auto first = page_text(Reply::kept(kept));
    EXPECT_EQ(page_text(Reply::kept(kept)), first) << "the same text, not made again";
    // A reply written afresh with the same content is not taken for the kept one.
    EXPECT_NE(page_text(Reply::json_written(*kept)), first);
    EXPECT_EQ(*page_text(Reply::json_written(*kept)), *first);
}

TEST(PageText, AListKeptAnewAfterAChangeIsMadeAnew) {
    auto before = std::make_shared<const std::string>(long_list("قدیم"));
    const std::string old_text = *page_text(Reply::kept(before));
    // The core lets go of the old list and keeps the changed one, which may even reuse its memory.
    before.reset();
    auto after = std::make_shared<const std::string>(long_list("جدید"));
    EXPECT_EQ(*page_text(Reply::kept(after)), made_afresh(*after));
    EXPECT_NE(*page_text(Reply::kept(after)), old_text);
}

}  // namespace
}  // namespace kilomark
