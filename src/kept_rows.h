#pragma once
// The rows of a list reply as the page receives them: where each record stands in the reply's text, and
// a hash of each, so that two replies can be compared row by row without keeping the older text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json_text.h"

namespace kilomark {

// The place of each element of the JSON array `text`; nothing when `text` is not an array.
std::optional<std::vector<TextPlace>> array_elements(std::string_view text);

// The records of one reply. For a reply whose records carry a number that moves with the clock (the
// reminders' estimate), `text` holds a one-digit placeholder in each record and `numbers` holds this
// call's numbers.
struct ReplyRows {
    std::shared_ptr<const std::string> text;
    std::vector<TextPlace> rows;
    std::vector<std::uint64_t> text_hashes;  // of each record as it stands in `text`
    std::vector<std::size_t> number_at;      // each record's placeholder, from the record's start
    std::vector<std::int64_t> numbers;
    std::vector<std::uint64_t> hashes;  // of each record as the page receives it

    std::size_t size() const { return rows.size(); }
    // Record `row` as the page receives it, appended to `out`.
    void append_row(std::string& out, std::size_t row) const;
    // Puts another call's numbers in the placeholders.
    void take_numbers(std::vector<std::int64_t> numbers);
};

// The rows of `text` (an array of records); with a `moving_key`, each record's value of that key is its
// placeholder. Nothing when the text is not such an array.
std::optional<ReplyRows> reply_rows(std::shared_ptr<const std::string> text, std::string_view moving_key);

}  // namespace kilomark
