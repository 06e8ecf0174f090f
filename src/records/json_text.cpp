/*
 * Writes JSON text without building a tree of values. String escaping copies runs of plain bytes
 * in one append and hands the whole string to nlohmann only when it meets a bad UTF-8 sequence.
 * Numbers can be spliced into a kept text at recorded places, and long buffers are reserved with
 * huge-page advice. Every JsonText writer calls separate() first, so commas come from the shared
 * need_comma_ flag.
 */
#include "records/json_text.h"

#include <sys/mman.h>

#include <charconv>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "sqlite/connection.h"
#include "sqlite/utf8.h"

namespace kilomark {

namespace {

// Bad UTF-8 is rare: nlohmann itself then writes the string, so its replacement is the one the reply
// always had.
void append_by_nlohmann(std::string& out, std::string_view text, JsonText::BadUtf8 bad) {
    // With fail, nothing is appended: the caller has already cut `out` back to where it started.
    if (bad == JsonText::BadUtf8::fail) {
        throw SqliteError(SQLITE_MISMATCH,
                          "Invalid UTF-8 text (" + invalid_utf8_detail(text, invalid_utf8_offset(text)) + ")");
    }
    // Compact output that keeps non-ASCII bytes and puts U+FFFD in place of each bad byte.
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void append_json_string(std::string& out, std::string_view text, JsonText::BadUtf8 bad) {
    // Kept so that a bad sequence found partway through can drop everything written so far, the
    // opening quote included.
    const std::size_t start = out.size();
    out += '"';
    std::size_t plain = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A length of 0 marks an invalid sequence; a valid one is skipped over and copied
            // later with its plain run.
            const std::size_t length = utf8_length(text, i);
            if (length == 0) {
                out.resize(start);
                append_by_nlohmann(out, text, bad);
                return;
            }
            i += length;
            continue;
        }
        // Printable ASCII other than a quote or a backslash stays in the plain run.
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        // Flush the pending plain run before writing the escape.
        out.append(text.data() + plain, i - plain);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        }
        // The escaped byte is consumed, and the next plain run starts after it.
        plain = ++i;
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

std::string with_numbers_at(std::string_view text, std::span<const TextPlace> places,
                            std::span<const std::int64_t> numbers) {
    // -9223372036854775808 takes exactly 20 characters.
    constexpr std::size_t kMostDigits = 20;  // the widest 64-bit integer in decimal, with its sign
    std::string out;
    reserve_long_text(out, text.size() + numbers.size() * kMostDigits);
    std::size_t from = 0;
    char digits[kMostDigits + 4];
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Each place must lie after the previous one and `places` must have at least as many
        // entries as `numbers`; "a:0," with place {2,1} and number 42 gives "a:42,".
        out.append(text, from, places[i].at - from);
        out.append(digits, std::to_chars(digits, digits + sizeof digits, numbers[i]).ptr);
        from = places[i].at + places[i].length;
    }
    out.append(text, from);
    return out;
}

void reserve_long_text(std::string& text, std::size_t bytes) {
    text.reserve(bytes);
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    // Below 4 MiB the plain reservation is all that is done.
    if (bytes < 2 * kHugePage) return;
    // Only the room's own whole 2 MiB blocks are advised.
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    // Round the start up and the end down to 2 MiB; data at 0x1ff000 with 5 MiB capacity advises
    // 0x200000 to 0x600000.
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + text.capacity()) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void JsonText::key(std::string_view name) {
    separate();
    out_ += '"';
    out_ += name;
    out_ += "\":";
    // The value written next follows the colon with no comma.
    need_comma_ = false;
}

void JsonText::value(std::int64_t number) {
    separate();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out_.append(digits, end);
}

void JsonText::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
}

void JsonText::value(std::string_view text) {
    separate();
    append_json_string(out_, text, bad_);
}

void JsonText::null() {
    separate();
    out_ += "null";
}

}  // namespace kilomark
