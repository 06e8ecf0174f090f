/*
 * Splits a list reply's JSON array into its records and hashes each one, so that two replies can
 * be compared row by row. text_rows finds each element with array_elements, hashes it with
 * record_hash and, given a moving key, notes where that key's value begins in each record.
 * ReplyRows then writes a call's numbers into those places and mixes each number into its record's
 * hash, so a record whose number moved compares as changed. Every RowSource takes its serial from
 * one counter shared across the program.
 */
#include "kept/kept_rows.h"

#include <atomic>
#include <functional>

namespace kilomark {

namespace {

// take_numbers uses this for every record, including one without a placeholder, so a record's hash
// always depends on its number.
std::uint64_t mixed(std::uint64_t hash, std::int64_t number) {
    // splitmix64's finaliser over both: a number that differs in any bit gives an unrelated hash.
    std::uint64_t z = hash ^ (static_cast<std::uint64_t>(number) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

// A single pass tracks the nesting depth and whether it is inside a string. An element starts at
// its first non-space character at depth 1 and ends at the next comma at that depth or at the
// closing bracket, with trailing spaces dropped. For `[1, {"a":2}]` it gives (1, 1) and (4, 7).
// Text after the closing bracket is ignored, text that ends first gives nothing, and `[]` gives an
// empty list.
std::optional<std::vector<TextPlace>> array_elements(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && is_space(text[at])) ++at;
    if (at == text.size() || text[at] != '[') return std::nullopt;
    std::vector<TextPlace> elements;
    int depth = 0;
    bool in_string = false;
    std::size_t start = std::string_view::npos;
    // start is npos after a comma with nothing before it, or at the `]` of an empty array, so
    // nothing is pushed then.
    auto close_element = [&](std::size_t end) {
        while (end > start && is_space(text[end - 1])) --end;
        if (start != std::string_view::npos && end > start) elements.push_back({start, end - start});
        start = std::string_view::npos;
    };
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (in_string) {
            if (c == '\\') ++at;
            else if (c == '"') in_string = false;
            continue;
        }
        // This is tested before the switch, so the opening bracket, seen at depth 0, never starts
        // an element, while an object's brace, seen at depth 1, does.
        if (depth == 1 && start == std::string_view::npos && !is_space(c) && c != ',' && c != ']') start = at;
        switch (c) {
            case '"': in_string = true; break;
            case '[': case '{': ++depth; break;
            case ']': case '}':
                if (--depth == 0) {
                    close_element(at);
                    return elements;
                }
                break;
            case ',':
                if (depth == 1) close_element(at);
                break;
            default: break;
        }
    }
    return std::nullopt;
}

namespace {

// Serials start at 1. ListVersions uses 0 for "no earlier content", so no source can be taken for
// it.
std::atomic<std::uint64_t> last_serial{0};

// The records of a reply's text, placed in it.
class TextRows final : public RowSource {
public:
    std::size_t size() const override { return places.size(); }
    std::string_view record(std::size_t i) const override {
        return std::string_view(*text).substr(places[i].at, places[i].length);
    }
    std::size_t number_at(std::size_t i) const override { return numbers_at.empty() ? std::string::npos : numbers_at[i]; }
    const std::vector<std::uint64_t>& text_hashes() const override { return hashes; }
    std::shared_ptr<const std::string> whole_text() const override { return text; }

    std::shared_ptr<const std::string> text;
    std::vector<TextPlace> places;
    std::vector<std::uint64_t> hashes;
    std::vector<std::size_t> numbers_at;
};

}  // namespace

RowSource::RowSource() : serial_(++last_serial) {}

// Packed records and TextRows both hash with this, so a kept list and the same list parsed from
// text give equal hashes.
std::uint64_t record_hash(std::string_view record) { return std::hash<std::string_view>{}(record); }

// The placeholder is one character wide: with at = 6 and number 1234, `{"km":0}` becomes
// `{"km":1234}`.
void ReplyRows::append_row(std::string& out, std::size_t row) const {
    const std::string_view record = source->record(row);
    const std::size_t at = source->number_at(row);
    if (numbers.empty() || at == std::string::npos) {
        out += record;
        return;
    }
    out += record.substr(0, at);
    out += std::to_string(numbers[row]);
    out += record.substr(at + 1);
}

void ReplyRows::take_numbers(std::vector<std::int64_t> next) {
    numbers = std::move(next);
    const auto& text_hashes = source->text_hashes();
    hashes.resize(text_hashes.size());
    for (std::size_t i = 0; i < text_hashes.size(); ++i) hashes[i] = mixed(text_hashes[i], numbers[i]);
}

std::shared_ptr<const RowSource> text_rows(std::shared_ptr<const std::string> text, std::string_view moving_key) {
    auto elements = array_elements(*text);
    if (!elements) return nullptr;
    auto rows = std::make_shared<TextRows>();
    rows->places = std::move(*elements);
    rows->hashes.reserve(rows->places.size());
    // A key's own quotes cannot stand inside a JSON string (a quote there is escaped), so the first match
    // in a record is its key.
    const std::string key = moving_key.empty() ? std::string() : "\"" + std::string(moving_key) + "\":";
    // One record without the key rejects the whole text, so a filled numbers_at has exactly one
    // entry per record.
    for (const TextPlace& row : rows->places) {
        const std::string_view record = std::string_view(*text).substr(row.at, row.length);
        rows->hashes.push_back(record_hash(record));
        if (key.empty()) continue;
        const std::size_t found = record.find(key);
        if (found == std::string_view::npos) return nullptr;
        rows->numbers_at.push_back(found + key.size());
    }
    rows->text = std::move(text);
    return rows;
}

}  // namespace kilomark
