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

#include "records/json_text.h"

namespace kilomark {

// The place of each element of the JSON array `text`; nothing when `text` is not an array.
std::optional<std::vector<TextPlace>> array_elements(std::string_view text);

// How a list's records were made from an earlier content of it: the positions in the earlier content
// of the records taken out, and the positions in this one of the records put in (both rising); every
// other record is carried over in order.
struct ListEdit {
    std::uint64_t from = 0;  // the serial of the earlier content
    std::vector<std::size_t> removed, added;
};

// Where a reply's records come from: a reply's text, or a list kept as records.
class RowSource {
public:
    RowSource();
    virtual ~RowSource() = default;
    virtual std::size_t size() const = 0;
    virtual std::string_view record(std::size_t i) const = 0;
    // Where record i's placeholder for a moving number stands in it; npos when it has none.
    virtual std::size_t number_at(std::size_t i) const = 0;
    // Of each record as `record` gives it.
    virtual const std::vector<std::uint64_t>& text_hashes() const = 0;
    // The whole list's text, a placeholder for each moving number.
    virtual std::shared_ptr<const std::string> whole_text() const = 0;
    // How it was made from an earlier content, when it was.
    virtual const ListEdit* edit() const { return nullptr; }
    // Names this content for as long as the program runs.
    std::uint64_t serial() const { return serial_; }

private:
    std::uint64_t serial_;
};

// The hash of one record's text, the same for every source.
std::uint64_t record_hash(std::string_view record);

// The records of `text` (an array of records); with a `moving_key`, each record's value of that key is its
// placeholder. Nothing when the text is not such an array.
std::shared_ptr<const RowSource> text_rows(std::shared_ptr<const std::string> text, std::string_view moving_key);

// The records of one reply as the page receives them: for a reply whose records carry a number that
// moves with the clock (the reminders' estimate), `numbers` holds this call's numbers.
struct ReplyRows {
    explicit ReplyRows(std::shared_ptr<const RowSource> from)
        : source(std::move(from)), hashes(source->text_hashes()) {}
    std::shared_ptr<const RowSource> source;
    std::vector<std::int64_t> numbers;
    std::vector<std::uint64_t> hashes;  // of each record as the page receives it

    std::size_t size() const { return source->size(); }
    // Record `row` as the page receives it, appended to `out`.
    void append_row(std::string& out, std::size_t row) const;
    // Puts another call's numbers in the placeholders.
    void take_numbers(std::vector<std::int64_t> numbers);
};

}  // namespace kilomark
