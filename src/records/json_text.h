#pragma once
// Writes a reply's JSON straight into one string, row by row, with the same bytes nlohmann's dump()
// gives for the same values (compact, UTF-8 kept as is, control characters as \u00XX): long lists then
// need no tree of JSON values. Keys are the program's own names and are written as given.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kilomark {

class JsonText {
public:
    enum class BadUtf8 { fail, replace };
    explicit JsonText(BadUtf8 bad = BadUtf8::fail) : bad_(bad) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }
    // The key of the next member of the current object.
    void key(std::string_view name);

    void value(std::int64_t number);
    void value(int number) { value(static_cast<std::int64_t>(number)); }
    void value(bool flag);
    void value(std::string_view text);
    void value(const std::string& text) { value(std::string_view(text)); }
    void value(const char* text) { value(std::string_view(text)); }
    void null();
    template <typename T>
    void value(const std::optional<T>& maybe) {
        if (maybe) {
            value(*maybe);
        } else {
            null();
        }
    }
    // A member: key then value.
    template <typename T>
    void member(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    std::string& text() { return out_; }
    std::string take() { return std::move(out_); }

private:
    void separate() {
        if (need_comma_) out_ += ',';
        need_comma_ = true;
    }
    void open(char c) {
        separate();
        out_ += c;
        need_comma_ = false;
    }
    void close(char c) {
        out_ += c;
        need_comma_ = true;
    }

    std::string out_;
    bool need_comma_ = false;
    BadUtf8 bad_;
};

// Room for `bytes` in `text`, asked of the kernel in 2 MiB pages from 4 MiB on: a long
// reply written through 4 KiB pages costs a fault every 4 KiB. The advice is a hint; it changes nothing
// but the speed.
void reserve_long_text(std::string& text, std::size_t bytes);

// Where a number stands in a text: its first byte and its length.
struct TextPlace {
    std::size_t at = 0;
    std::size_t length = 0;
};

// `text` with each of `places` (in order, none overlapping) replaced by the number of the same index, in
// decimal: a kept text takes the numbers of one call without being written again.
std::string with_numbers_at(std::string_view text, std::span<const TextPlace> places,
                            std::span<const std::int64_t> numbers);

// `text` as a JSON string (quotes included), as nlohmann's dump() writes it. Text that is not valid
// UTF-8 has its bad bytes replaced by U+FFFD, or fails as stored text that cannot be read: a
// SqliteError (SQLITE_MISMATCH) "Invalid UTF-8 text (byte 0xFF at offset 1)", which the command answers
// after its read-failure sentence as it does any failed read.
void append_json_string(std::string& out, std::string_view text, JsonText::BadUtf8 bad = JsonText::BadUtf8::fail);

}  // namespace kilomark
