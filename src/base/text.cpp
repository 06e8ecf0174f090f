/*
 * Trims, counts and cuts UTF-8 text by code point rather than by byte: one helper decodes a code
 * point with ICU's U8_NEXT and moves a byte offset past it, and the three public functions walk
 * the text with it, returning views into the caller's text.
 */
#include "base/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kilomark {

namespace {
// Decodes the code point that starts at `offset`; malformed bytes decode as a negative value.
UChar32 code_point_at(std::string_view text, std::size_t& offset) {
    UChar32 c;
    const auto length = static_cast<std::int32_t>(text.size());
    auto i = static_cast<std::int32_t>(offset);
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, length, c);
    offset = static_cast<std::size_t>(i);
    return c;
}

// A malformed sequence decodes as a negative value and is never white space, so trimming keeps
// such bytes.
bool is_white_space(UChar32 c) { return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }
}  // namespace

std::string_view trim_view(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!is_white_space(code_point_at(text, next))) break;
        begin = next;
    }
    std::size_t end = begin;  // one past the last non-white code point
    for (std::size_t offset = begin; offset < text.size();) {
        // code_point_at has already moved offset past this code point, so end lands one past it;
        // for "ab " end becomes 2 and the space is dropped.
        if (!is_white_space(code_point_at(text, offset))) end = offset;
    }
    return text.substr(begin, end - begin);
}

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) code_point_at(text, offset);
    return count;
}

std::string_view first_code_points(std::string_view text, std::size_t most) {
    std::size_t offset = 0;
    for (std::size_t count = 0; count < most && offset < text.size(); ++count) code_point_at(text, offset);
    return text.substr(0, offset);
}

}  // namespace kilomark
