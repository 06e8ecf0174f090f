#include "row_packing.h"

#include <charconv>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace kilomark::shell {

namespace {

// Reads the tokens of one JSON text and hands back their exact spelling; it checks only as much of the
// grammar as it needs to find where each value ends. Anything it does not expect ends the packing, and
// the reply then crosses as it was written.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : text_(text) {}

    bool take(char wanted) {
        skip_space();
        if (at_ == text_.size() || text_[at_] != wanted) return false;
        ++at_;
        return true;
    }

    std::size_t at() const { return at_; }

    bool at_end() {
        skip_space();
        return at_ == text_.size();
    }

    std::optional<std::string_view> string_token() {
        skip_space();
        if (at_ == text_.size() || text_[at_] != '"') return std::nullopt;
        const std::size_t start = at_;
        if (!skip_string()) return std::nullopt;
        return text_.substr(start, at_ - start);
    }

    // One value of any kind, nested arrays and objects whole.
    std::optional<std::string_view> value_token() {
        skip_space();
        if (at_ == text_.size()) return std::nullopt;
        const std::size_t start = at_;
        const char first = text_[at_];
        const bool done = first == '"' ? skip_string() : first == '[' || first == '{' ? skip_nested() : skip_scalar();
        if (!done) return std::nullopt;
        return text_.substr(start, at_ - start);
    }

private:
    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    // From an opening quote to just past its closing one: the first quote not escaped by an odd number
    // of backslashes before it.
    bool skip_string() {
        const char* const begin = text_.data();
        const char* const end = begin + text_.size();
        const char* from = begin + at_ + 1;
        for (;;) {
            const auto* quote = static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
            if (quote == nullptr) return false;
            std::size_t backslashes = 0;
            while (quote - backslashes > from && quote[-1 - static_cast<std::ptrdiff_t>(backslashes)] == '\\') ++backslashes;
            from = quote + 1;
            if (backslashes % 2 == 0) {
                at_ = static_cast<std::size_t>(from - begin);
                return true;
            }
        }
    }

    bool skip_nested() {
        int depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                if (!skip_string()) return false;
                continue;
            }
            ++at_;
            if (c == '[' || c == '{') ++depth;
            if (c == ']' || c == '}') --depth;
            if (depth == 0) return true;
        }
        return false;
    }

    // A number, true, false or null: the bytes up to the next delimiter.
    bool skip_scalar() {
        const std::size_t start = at_;
        while (at_ < text_.size() && !ends_scalar(text_[at_])) ++at_;
        return at_ > start;
    }

    static bool ends_scalar(char c) {
        return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\n' || c == '\r' || c == '\t';
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

bool is_string(std::string_view token) { return token.front() == '"'; }

// The object's keys in order (checked against `keys` when it is not empty) and its values appended.
bool read_object(TokenReader& reader, std::vector<std::string_view>& keys, std::vector<std::string_view>& values) {
    if (!reader.take('{')) return false;
    const bool first_row = keys.empty();
    std::size_t column = 0;
    if (reader.take('}')) return false;  // an empty object has no columns to share
    do {
        const auto key = reader.string_token();
        if (!key || !reader.take(':')) return false;
        if (first_row) {
            // The page rebuilds a row by assigning its keys; "__proto__" would set the prototype instead.
            if (*key == R"("__proto__")") return false;
            keys.push_back(*key);
        } else if (column >= keys.size() || keys[column] != *key) {
            return false;
        }
        const auto value = reader.value_token();
        if (!value) return false;
        values.push_back(*value);
        ++column;
    } while (reader.take(','));
    return reader.take('}') && column == keys.size();
}

void append_joined(std::string& out, const std::vector<std::string_view>& items) {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        out += items[i];
    }
    out += ']';
}

}  // namespace

std::optional<std::string> pack_rows(std::string_view json_text) {
    if (json_text.size() < kSmallestPackedReply) return std::nullopt;
    TokenReader reader(json_text);
    std::vector<std::string_view> keys;
    std::vector<std::string_view> values;
    values.reserve(json_text.size() / 16);
    if (!reader.take('[')) return std::nullopt;
    std::size_t rows = 0;
    do {
        if (!read_object(reader, keys, values)) return std::nullopt;
        ++rows;
    } while (reader.take(','));
    if (!reader.take(']') || !reader.at_end() || rows < 2) return std::nullopt;

    const std::size_t width = keys.size();
    std::vector<bool> text_column(width, true);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!is_string(values[i]) && values[i] != "null") text_column[i % width] = false;

    std::vector<std::string_view> texts;
    std::unordered_map<std::string_view, std::size_t> text_index;
    text_index.reserve(values.size() / width);
    std::string packed_values;
    packed_values.reserve(json_text.size() / 2);
    packed_values += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) packed_values += ',';
        const std::string_view value = values[i];
        if (text_column[i % width] && is_string(value)) {
            const auto [entry, added] = text_index.try_emplace(value, texts.size());
            if (added) texts.push_back(value);
            char digits[24];
            const auto written = std::to_chars(digits, digits + sizeof digits, entry->second);
            packed_values.append(digits, written.ptr);
        } else {
            packed_values += value;
        }
    }
    packed_values += ']';

    std::string packed = "#[";
    append_joined(packed, keys);
    packed += ",[";
    for (std::size_t column = 0; column < width; ++column) {
        if (column > 0) packed += ',';
        packed += text_column[column] ? '1' : '0';
    }
    packed += "],";
    append_joined(packed, texts);
    packed += ',';
    packed += packed_values;
    packed += ']';
    return packed;
}

std::optional<std::vector<TextPlace>> packed_column_places(std::string_view packed, std::string_view key) {
    if (packed.empty() || packed.front() != '#') return std::nullopt;
    TokenReader reader(packed.substr(1));
    if (!reader.take('[') || !reader.take('[')) return std::nullopt;
    // The keys, as their JSON strings: the column is found by its spelling.
    std::size_t width = 0;
    std::optional<std::size_t> column;
    if (!reader.take(']')) {
        do {
            const auto token = reader.string_token();
            if (!token) return std::nullopt;
            if (token->size() == key.size() + 2 && token->substr(1, key.size()) == key) column = width;
            ++width;
        } while (reader.take(','));
        if (!reader.take(']')) return std::nullopt;
    }
    if (!column) return std::nullopt;
    // The text-column flags and the texts, skipped whole.
    if (!reader.take(',') || !reader.value_token() || !reader.take(',') || !reader.value_token() || !reader.take(',') ||
        !reader.take('['))
        return std::nullopt;
    std::vector<TextPlace> places;
    std::size_t index = 0;
    if (!reader.take(']')) {
        do {
            const auto token = reader.value_token();
            if (!token) return std::nullopt;
            if (index % width == *column) places.push_back({1 + reader.at() - token->size(), token->size()});
            ++index;
        } while (reader.take(','));
        if (!reader.take(']')) return std::nullopt;
    }
    if (index % width != 0 || !reader.take(']') || !reader.at_end()) return std::nullopt;
    return places;
}

}  // namespace kilomark::shell
