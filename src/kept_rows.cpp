/*
 * Finds the top-level records of a JSON array reply in one scan that tracks strings and nesting,
 * and hashes each record's text so two replies can be compared without keeping both texts. For a
 * reply with a moving key, the place of each record's placeholder is noted as well. take_numbers
 * then folds this call's numbers into the hashes, and append_row writes them into the text, so the
 * hashes match what the page receives.
 */
#include "kept_rows.h"

#include <functional>

namespace kilomark {

namespace {

// Folds a record's moving number into its text hash, so the same record with another number
// compares as changed.
std::uint64_t mixed(std::uint64_t hash, std::int64_t number) {
    // splitmix64's finaliser over both: a number that differs in any bit gives an unrelated hash.
    std::uint64_t z = hash ^ (static_cast<std::uint64_t>(number) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

std::optional<std::vector<TextPlace>> array_elements(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && is_space(text[at])) ++at;
    // Leading whitespace is skipped; any other first character than '[' means the text is not an
    // array.
    if (at == text.size() || text[at] != '[') return std::nullopt;
    std::vector<TextPlace> elements;
    // depth counts open brackets and braces, and elements are split only at depth 1, inside the
    // outer array.
    int depth = 0;
    bool in_string = false;
    std::size_t start = std::string_view::npos;
    auto close_element = [&](std::size_t end) {
        while (end > start && is_space(text[end - 1])) --end;
        if (start != std::string_view::npos && end > start) elements.push_back({start, end - start});
        start = std::string_view::npos;
    };
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (in_string) {
            // A backslash skips the escaped character, so an escaped quote does not end the
            // string.
            if (c == '\\') ++at;
            else if (c == '"') in_string = false;
            continue;
        }
        // An element starts at the first character that is not whitespace, a comma or the closing
        // bracket, so an empty array yields no elements.
        if (depth == 1 && start == std::string_view::npos && !is_space(c) && c != ',' && c != ']') start = at;
        switch (c) {
            case '"': in_string = true; break;
            case '[': case '{': ++depth; break;
            case ']': case '}':
                // Closing the outer array ends the scan, and any text after it is ignored.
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
    // The text ended before the outer array closed, so it is not taken as an array.
    return std::nullopt;
}

void ReplyRows::append_row(std::string& out, std::size_t row) const {
    const std::string_view record = std::string_view(*text).substr(rows[row].at, rows[row].length);
    if (number_at.empty()) {
        out += record;
        return;
    }
    // Example: for the record {"km":0} and key "km", number_at is 6. With the number 1234 this
    // writes {"km": then 1234, then skips the one placeholder digit and writes }.
    out += record.substr(0, number_at[row]);
    out += std::to_string(numbers[row]);
    out += record.substr(number_at[row] + 1);
}

void ReplyRows::take_numbers(std::vector<std::int64_t> next) {
    numbers = std::move(next);
    hashes.resize(text_hashes.size());
    // Expects one number per record; rows_of checks this count before calling.
    for (std::size_t i = 0; i < text_hashes.size(); ++i) hashes[i] = mixed(text_hashes[i], numbers[i]);
}

std::optional<ReplyRows> reply_rows(std::shared_ptr<const std::string> text, std::string_view moving_key) {
    auto elements = array_elements(*text);
    if (!elements) return std::nullopt;
    ReplyRows rows;
    rows.rows = std::move(*elements);
    rows.text_hashes.reserve(rows.rows.size());
    // A key's own quotes cannot stand inside a JSON string (a quote there is escaped), so the first match
    // in a record is its key.
    const std::string key = moving_key.empty() ? std::string() : "\"" + std::string(moving_key) + "\":";
    for (const TextPlace& row : rows.rows) {
        const std::string_view record = std::string_view(*text).substr(row.at, row.length);
        rows.text_hashes.push_back(std::hash<std::string_view>{}(record));
        if (key.empty()) continue;
        const std::size_t found = record.find(key);
        // A single record without the key means the reply cannot be split into rows at all.
        if (found == std::string_view::npos) return std::nullopt;
        rows.number_at.push_back(found + key.size());
    }
    // Without a moving key, the page receives the records as they stand, so both hash lists are
    // the same.
    rows.hashes = rows.text_hashes;
    rows.text = std::move(text);
    return rows;
}

}  // namespace kilomark
