#include "ascii_json.h"

#include <algorithm>

namespace kilomark::shell {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Decodes the UTF-8 sequence that starts at `at` (a byte of 0x80 or above) and moves `at` past it; an
// invalid sequence gives U+FFFD and moves one byte.
char32_t next_code_point(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t extra = 0;
    char32_t code = 0;
    char32_t least = 0;
    // The lead byte sets how many continuation bytes follow and the smallest value that length may
    // encode. Leads 0x80 to 0xC1 and above 0xF4 leave extra at 0, so the sequence is invalid.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, code = lead & 0x07, least = 0x10000;
    }
    // Every continuation byte must lie inside the text. For example, a three-byte lead at index 5
    // needs a size above 7.
    bool valid = extra > 0 && at + extra < text.size();
    for (std::size_t i = 1; valid && i <= extra; ++i) {
        const unsigned char next = byte(at + i);
        valid = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values above U+10FFFF and the
    // surrogate range.
    valid = valid && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    // On failure only the lead byte is skipped, so the next byte is examined again as a possible
    // start.
    at += valid ? extra + 1 : 1;
    return valid ? code : kReplacement;
}

void put_escape(std::string& out, char32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Always exactly four lowercase hex digits, so callers pass only units below 0x10000.
    const char escape[6] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                            kHex[unit & 0xF]};
    out.append(escape, sizeof escape);
}

}  // namespace

std::string ascii_json(std::string json_text) {
    auto plain_end = std::find_if_not(json_text.cbegin(), json_text.cend(), is_ascii);
    if (plain_end == json_text.cend()) return json_text;

    std::string out;
    out.reserve(json_text.size() + json_text.size() / 2);  // a Persian letter: two bytes, six escaped
    std::size_t at = 0;
    for (;;) {
        const auto end = static_cast<std::size_t>(plain_end - json_text.cbegin());
        out.append(json_text, at, end - at);
        at = end;
        if (at == json_text.size()) break;
        const char32_t code = next_code_point(json_text, at);
        // Example for U+1F600: subtracting 0x10000 leaves 0xF600. Shifting right by 10 gives 0x3D,
        // so the high half is D83D. Masking with 0x3FF gives 0x200, so the low half is DE00.
        if (code >= 0x10000) {
            put_escape(out, 0xD800 + ((code - 0x10000) >> 10));
            put_escape(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put_escape(out, code);
        }
        plain_end = std::find_if_not(json_text.cbegin() + static_cast<std::ptrdiff_t>(at), json_text.cend(), is_ascii);
    }
    return out;
}

}  // namespace kilomark::shell
