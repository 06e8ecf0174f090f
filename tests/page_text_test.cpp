// The text a reply crosses to the page as: a kept list's text is made once while the core keeps the list,
// and is always the text the same reply would be given afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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

// Records whose "estimate" moves with the clock, as the reminders are kept: `estimates` written in, or a 0 in
// each record's place when there are none. A title spells the key and carries commas and brackets, so a
// scanner that looked for the key or the value by its text would be misled.
std::string records_with(const std::vector<std::int64_t>& estimates, std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ',';
        const std::int64_t estimate = estimates.empty() ? 0 : estimates[i];
        text += R"({"id":)" + std::to_string(i) + R"(,"title":")" + (i % 2 ? "تعویض روغن" : R"(\"estimate\":0,[1])") +
                R"(","estimate":)" + std::to_string(estimate) + R"(,"next":)" + std::to_string(i * 1000) + "}";
    }
    return text + "]";
}

TEST(PageText, KeptRecordsTakeEachCallsMovingNumbers) {
    constexpr std::size_t kCount = 1500;
    auto kept = std::make_shared<const std::string>(records_with({}, kCount));
    const std::vector<std::int64_t> widths = {0, 7, -3, 123456789, std::numeric_limits<std::int64_t>::max(),
                                              std::numeric_limits<std::int64_t>::min()};
    for (std::size_t first = 0; first < widths.size(); ++first) {
        std::vector<std::int64_t> estimates(kCount);
        for (std::size_t i = 0; i < kCount; ++i) estimates[i] = widths[(first + i) % widths.size()];
        const std::string reply = records_with(estimates, kCount);
        int replies_written = 0;
        const auto write_reply = [&] { return ++replies_written, reply; };
        EXPECT_EQ(*page_text(Reply::kept_with_moving(write_reply, kept, "estimate", estimates)), made_afresh(reply))
            << "numbers from " << widths[first];
        // The page's text comes from the kept text: the whole reply is not written out for it.
        EXPECT_EQ(replies_written, 0);
    }
}

TEST(PageText, KeptRecordsWithoutPlacesForTheNumbersCrossAsTheirOwnText) {
    constexpr std::size_t kCount = 1500;
    const std::vector<std::int64_t> estimates(kCount, 42);
    const std::string reply = records_with(estimates, kCount);
    struct Case {
        const char* name;
        std::shared_ptr<const std::string> kept;
        std::string key;
        std::vector<std::int64_t> numbers;
    };
    const Case cases[] = {
        {"no such key", std::make_shared<const std::string>(records_with({}, kCount)), "estimated", estimates},
        {"fewer numbers than records", std::make_shared<const std::string>(records_with({}, kCount)), "estimate",
         std::vector<std::int64_t>(kCount - 1, 42)},
        {"a list too short to pack", std::make_shared<const std::string>(records_with({}, 2)), "estimate", {42, 42}},
    };
    for (const Case& c : cases) {
        const auto write_reply = [&] { return reply; };
        EXPECT_EQ(*page_text(Reply::kept_with_moving(write_reply, c.kept, c.key, c.numbers)), made_afresh(reply))
            << c.name;
    }
}

}  // namespace
}  // namespace kilomark
