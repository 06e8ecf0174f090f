/*
 * Folds Persian and Arabic text for plates and names, using ICU. to_latin_digits maps variant
 * digits and letters one code point at a time and copies malformed bytes unchanged. normalize_text
 * builds on it to collapse white space. plate_key_of folds the text, removes kIranWord, keeps only
 * letters and digits, and upper-cases the result through UTF-16.
 */
#include "commands/workshop/plate_text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <vector>

namespace kilomark {

namespace {

constexpr std::string_view kIranWord = "ایران";

// Calls visit(code point, its bytes) for each code point; malformed bytes come one by one as -1.
template <typename Visit>
void for_each_code_point(std::string_view text, Visit&& visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        visit(c, text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
}

void append_code_point(std::string& out, UChar32 c) {
    char buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    // The buffer holds U8_MAX_LENGTH bytes, enough for any single code point in UTF-8.
    U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(buffer), length, c);
    out.append(buffer, static_cast<std::size_t>(length));
}

UChar32 folded(UChar32 c) {
    // Digits map by their offset within the block, so U+06F5 gives '0' + 5, which is '5'.
    if (c >= 0x06F0 && c <= 0x06F9) return '0' + (c - 0x06F0);
    if (c >= 0x0660 && c <= 0x0669) return '0' + (c - 0x0660);
    if (c == 0x0649 || c == 0x064A) return 0x06CC;
    if (c == 0x0643) return 0x06A9;
    return c;
}

// A negative value (a malformed byte) is never white space, so normalize_text copies it as it is.
bool is_white_space(UChar32 c) { return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

bool is_kept_in_key(UChar32 c) {
    if (c < 0) return false;
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    const auto category = u_charType(c);
    // Letters and the three number categories are kept; marks, punctuation, symbols and white
    // space are dropped from the key.
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

std::string without_iran_word(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // Every occurrence is dropped by comparing bytes, wherever it appears, including inside a
        // longer run of letters.
        if (text.substr(at, kIranWord.size()) == kIranWord) {
            at += kIranWord.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

// Full upper-case mapping (one character may become up to three) in the root locale.
std::string to_upper(std::string_view text) {
    if (text.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t utf16_length = 0;
    // The first call only measures the UTF-16 length, and ICU reports a buffer overflow, so status
    // is reset before the real conversion. The +1 leaves room for a terminator.
    u_strFromUTF8(nullptr, 0, &utf16_length, text.data(), static_cast<std::int32_t>(text.size()), &status);
    std::vector<UChar> utf16(static_cast<std::size_t>(utf16_length) + 1);
    status = U_ZERO_ERROR;
    u_strFromUTF8(utf16.data(), static_cast<std::int32_t>(utf16.size()), nullptr, text.data(),
                  static_cast<std::int32_t>(text.size()), &status);
    // Allows three UTF-16 units per input unit, because the full mapping can turn one character
    // into up to three. On any failure the input is returned unchanged.
    std::vector<UChar> upper(utf16.size() * 3 + 1);
    status = U_ZERO_ERROR;
    const std::int32_t upper_length = u_strToUpper(upper.data(), static_cast<std::int32_t>(upper.size()), utf16.data(),
                                                   utf16_length, "", &status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    for (std::int32_t i = 0; i < upper_length;) {
        UChar32 c;
        U16_NEXT(upper.data(), i, upper_length, c);
        append_code_point(out, c);
    }
    return out;
}

}  // namespace

std::string to_latin_digits(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for_each_code_point(text, [&](UChar32 c, std::string_view bytes) {
        const UChar32 to = c < 0 ? c : folded(c);
        // Unchanged code points and malformed bytes keep their original bytes; only folded code
        // points are encoded again.
        if (to == c) {
            out += bytes;
        } else {
            append_code_point(out, to);
        }
    });
    return out;
}

std::string normalize_text(std::string_view text) {
    std::string out;
    bool space_pending = false;
    for_each_code_point(to_latin_digits(text), [&](UChar32 c, std::string_view bytes) {
        if (is_white_space(c)) {
            // The pending space is set only once something has been written, and is written only
            // before the next kept code point, so white space at either end is dropped. For
            // example, " a \t b " gives "a b".
            space_pending = !out.empty();
            return;
        }
        if (space_pending) out += ' ';
        space_pending = false;
        out += bytes;
    });
    return out;
}

std::string plate_key_of(std::string_view plate) {
    std::string kept;
    // Folding comes first, so a spelling of kIranWord with Arabic yeh is removed too, and both
    // spellings of a letter give the same key.
    for_each_code_point(without_iran_word(to_latin_digits(plate)), [&](UChar32 c, std::string_view bytes) {
        if (is_kept_in_key(c)) kept += bytes;
    });
    // Upper-casing runs last, on the kept letters and digits only.
    return to_upper(kept);
}

}  // namespace kilomark
