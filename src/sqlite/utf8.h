#pragma once
// Checks that stored text is well-formed UTF-8, as the checked column reads and the JSON writer need.
#include <cstddef>
#include <string>
#include <string_view>

namespace kilomark {

// Length of the well-formed UTF-8 sequence starting at text[i] (the RFC 3629 table: no overlong forms,
// no surrogates, nothing past U+10FFFF), or 0 when it is not one.
inline std::size_t utf8_length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
        return k < text.size() && byte(k) >= lo && byte(k) <= hi;
    };
    const unsigned c = byte(i);
    if (c >= 0xC2 && c <= 0xDF) return in(i + 1, 0x80, 0xBF) ? 2 : 0;
    if (c == 0xE0) return in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xF0) return in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
    if (c == 0xF4) return in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
    return 0;
}

// The offset of the first byte of `text` that does not start a well-formed UTF-8 sequence, or npos.
std::size_t invalid_utf8_offset(std::string_view text);
// What is wrong at that offset: "byte 0xFF at offset 1".
std::string invalid_utf8_detail(std::string_view text, std::size_t offset);

}  // namespace kilomark
