/*
 * Reads the suggested name one UTF-8 code point at a time. It drops malformed sequences, control
 * characters and the listed punctuation, keeps at most 80 characters, and then trims white space
 * and full stops.
 */
#include "commands/export/export_file_name.h"

#include <unicode/utf8.h>

#include "base/text.h"

namespace kilomark {

namespace {

constexpr std::size_t kMaxNameCharacters = 80;
constexpr std::u32string_view kForbidden = U"/\\:*?\"<>|";

// Drops the C0 control characters, DEL through the C1 range, and everything in kForbidden.
bool dropped(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || kForbidden.find(c) != std::u32string_view::npos;
}

std::string_view strip_full_stops(std::string_view text) {
    while (!text.empty() && text.front() == '.') text.remove_prefix(1);
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string clean_export_file_name(std::string_view suggested) {
    std::string kept;
    std::size_t count = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(suggested.data());
    const auto length = static_cast<std::int32_t>(suggested.size());
    // The count covers kept code points, not bytes, and dropped characters do not count toward the
    // limit.
    for (std::int32_t i = 0; i < length && count < kMaxNameCharacters;) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT moves i past a malformed sequence and sets c negative, so those bytes are
        // skipped.
        if (c < 0 || dropped(static_cast<char32_t>(c))) continue;
        // The original bytes are copied as they are, not encoded again.
        kept.append(suggested.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        ++count;
    }
    // Trims, strips, then trims again. For example, ". x" becomes "." + " x" after the first trim,
    // " x" after the stops go, and "x" at the end.
    const std::string name(trim_view(strip_full_stops(trim_view(kept))));
    return name.empty() ? "invoice" : name;
}

}  // namespace kilomark
