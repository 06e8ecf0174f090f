#pragma once
// Parses a command's JSON arguments. Unlike a plain parse, it keeps what the argument readers must see:
// which keys an object repeats (records refuse a repeated key they read), kept beside the values so the
// page's own data is never mistaken for a mark; a long array of integers 0..255 held as bytes, so a
// picture or an export file sent as numbers does not become millions of JSON values; and a nesting
// limit, so no later step (copying, writing or destroying a value) can recurse deeper than it.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilomark {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// Arrays and objects may nest this deep, the outermost included; one level more is refused.
inline constexpr std::size_t kDeepestNesting = 128;
// Arrays of at least this many integers 0..255 are held as bytes (json binary).
inline constexpr std::size_t kShortestByteRun = 64;

// Why arguments were refused as a whole. `key` is the payload's key under which it happened, empty
// when the fault is not inside one.
struct ArgumentsFault {
    std::string key;
    std::string reason;
};

class ParsedArguments {
public:
    // Discarded (is_discarded()) when the text is not valid JSON or was refused.
    const json& value() const { return value_; }
    const std::optional<ArgumentsFault>& fault() const { return fault_; }
    // The keys that `object` (an object inside value()) holds more than once; null when none. The object
    // keeps the first value of such a key.
    const std::vector<std::string>* repeated_keys(const json& object) const;
    // Puts bytes that travelled beside the JSON text (a raw request body) under the payload's `key`,
    // as the byte form of the parse would have, without copying them; nothing when the payload is not
    // an object.
    void put_bytes(const std::string& key, std::vector<std::uint8_t>&& bytes);

private:
    friend ParsedArguments parse_arguments(std::string_view text);
    json value_;
    std::optional<ArgumentsFault> fault_;
    // By the address of the object's own member map, which stays put however the value is moved.
    std::map<const json::object_t*, std::vector<std::string>> repeated_;
    std::vector<json> dropped_;  // values of repeated keys, alive so no address above is reused
};

ParsedArguments parse_arguments(std::string_view text);

// Any JSON text with the same nesting limit, for the shell's own operations: discarded when it is not
// valid JSON or nests deeper than kDeepestNesting.
json parse_limited_json(std::string_view text);

}  // namespace kilomark
