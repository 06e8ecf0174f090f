#include "byte_body.h"

#include <stdexcept>
#include <string_view>

namespace kilomark::shell {

namespace {

constexpr std::string_view kMarker = "kilomark-bytes ";
constexpr std::size_t kLongestKey = 64;

bool is_key(std::string_view key) {
    if (key.empty() || key.size() > kLongestKey) return false;
    for (const char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<ByteCall> read_byte_call(std::string& body) {
    if (!std::string_view(body).starts_with(kMarker)) return std::nullopt;
    const std::size_t key_end = body.find('\n', kMarker.size());
    if (key_end == std::string::npos) throw std::invalid_argument(kByteBodyMalformed);
    const std::size_t args_end = body.find('\n', key_end + 1);
    if (args_end == std::string::npos) throw std::invalid_argument(kByteBodyMalformed);
    std::string key = body.substr(kMarker.size(), key_end - kMarker.size());
    if (!is_key(key)) throw std::invalid_argument(kByteBodyMalformed);

    ByteCall call;
    call.args_json = body.substr(key_end + 1, args_end - key_end - 1);
    // The bytes stay in the body's own buffer: the prefix is cut off the front, nothing is copied twice.
    body.erase(0, args_end + 1);
    call.bytes = ByteArgument{std::move(key), std::move(body)};
    return call;
}

}  // namespace kilomark::shell
