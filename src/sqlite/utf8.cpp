/*
 * Finds the first byte of text that does not begin a well-formed UTF-8 sequence and describes that
 * byte. An eight-bytes-at-a-time ASCII scan runs first, before the walk over sequences with
 * utf8_length.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace kilomark {

namespace {

bool all_ascii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        // memcpy allows an unaligned read, and the mask keeps each byte's top bit, so any byte at
        // 0x80 or above makes the word nonzero.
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
    // An offset past the end is described as byte 0x00.
    const unsigned char c = offset < text.size() ? static_cast<unsigned char>(text[offset]) : 0;
    return std::string("byte 0x") + kHex[c >> 4] + kHex[c & 0xF] + " at offset " + std::to_string(offset);
}

}  // namespace kilomark
