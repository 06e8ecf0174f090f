/*
 * Writes JSON text straight into a std::string. Strings are escaped and checked for well-formed
 * UTF-8 in one pass. At the first bad sequence, depending on BadUtf8, the call either throws
 * SqliteError with SQLITE_MISMATCH or rewrites the whole string through nlohmann with replacement
 * characters. Each JsonText method calls separate() before appending its piece. reserve_long_text
 * asks for huge pages on large buffers.
 */
#include "json_text.h"

#include <sys/mman.h>

#include <charconv>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "sqlite/connection.h"

namespace kilomark {

namespace {

// Length of the well-formed UTF-8 sequence starting at text[i] (the RFC 3629 table: no overlong forms,
// no surrogates, nothing past U+10FFFF), or 0 when it is not one.
std::size_t utf8_length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // in() answers false past the end of the text, so a sequence cut short by the end of the text
    // gets length 0.
    const auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
        return k < text.size() && byte(k) >= lo && byte(k) <= hi;
    };
    const unsigned c = byte(i);
    if (c >= 0xC2 && c <= 0xDF) return in(i + 1, 0x80, 0xBF) ? 2 : 0;
    // The narrowed second-byte ranges exclude overlong forms after E0 and F0, surrogates after ED
    // (ED A0..BF would be U+D800..DFFF), and values above U+10FFFF after F4.
    if (c == 0xE0) return in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xF0) return in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
    if (c == 0xF4) return in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
    return 0;
}

// Bad UTF-8 is rare: nlohmann itself then writes the string, so its replacement is the one the reply
// always had.
void append_by_nlohmann(std::string& out, std::string_view text, JsonText::BadUtf8 bad) {
    if (bad == JsonText::BadUtf8::fail) {
        throw SqliteError(SQLITE_MISMATCH,
                          "Invalid UTF-8 text (" + invalid_utf8_detail(text, invalid_utf8_offset(text)) + ")");
    }
    // With error_handler_t::replace, nlohmann writes each invalid byte as U+FFFD, and ensure_ascii
    // false keeps valid non-ASCII text as raw UTF-8.
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool all_ascii(std::string_view text) {
    std::size_t i = 0;
    // Eight bytes are tested at once, and any set high bit means a non-ASCII byte. memcpy avoids a
    // misaligned 64-bit read.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ULL) return false;
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::size_t invalid_utf8_offset(std::string_view text) {
    if (all_ascii(text)) return std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8_length(text, i);
        if (length == 0) return i;
        i += length;
    }
    return std::string_view::npos;
}

std::string invalid_utf8_detail(std::string_view text, std::size_t offset) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // An offset at or past the end reports byte 0x00. Byte 0xC0 at offset 5 reads "byte 0xC0 at
    // offset 5".
    const unsigned char c = offset < text.size() ? static_cast<unsigned char>(text[offset]) : 0;
    return std::string("byte 0x") + kHex[c >> 4] + kHex[c & 0xF] + " at offset " + std::to_string(offset);
}

void append_json_string(std::string& out, std::string_view text, JsonText::BadUtf8 bad) {
    // start lets a bad sequence take back the opening quote and anything already escaped, so the
    // fallback writes the whole string from scratch.
    const std::size_t start = out.size();
    out += '"';
    std::size_t plain = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A valid multibyte sequence is skipped, not copied here, and goes out later with the
            // rest of the plain run.
            const std::size_t length = utf8_length(text, i);
            if (length == 0) {
                out.resize(start);
                append_by_nlohmann(out, text, bad);
                return;
            }
            i += length;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        // Plain bytes, including valid multibyte sequences, are copied in one append when an
        // escape is needed or when the text ends.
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
        plain = ++i;
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

void reserve_long_text(std::string& text, std::size_t bytes) {
    text.reserve(bytes);
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    // Buffers under 4 MiB are left alone, since they may not contain a whole aligned 2 MiB block.
    if (bytes < 2 * kHugePage) return;
    // Only the room's own whole 2 MiB blocks are advised.
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    // Rounds the start up and the end down to 2 MiB. With data at 0x1000 and a capacity of 5 MiB,
    // this advises 0x200000 through 0x400000.
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + text.capacity()) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void JsonText::key(std::string_view name) {
    separate();
    out_ += '"';
    // The name is appended unescaped, so it must already be valid content for a JSON string.
    out_ += name;
    out_ += "\":";
    // Clearing need_comma_ keeps the value that follows from being separated from its key by a
    // comma.
    need_comma_ = false;
}

void JsonText::value(std::int64_t number) {
    separate();
    char digits[24];
    // Every int64 fits in 20 characters, sign included, so 24 are enough and to_chars cannot run
    // out of room.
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
