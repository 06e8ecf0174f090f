#pragma once
// Parses a command's JSON arguments. Unlike a plain parse, it keeps what the argument readers must see:
// an object that repeats a key is marked (records refuse duplicate keys), and a long array of integers
// 0..255 is held as bytes, so a picture or an export file sent as numbers does not become millions of
// JSON values.
#include <nlohmann/json.hpp>

#include <string_view>

namespace kilomark {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// The member an object gets when one of its keys appears twice; its value is the first repeated key.
inline constexpr const char* kDuplicateKeyMarker = "\x01duplicate";

// Discarded (is_discarded()) when the text is not valid JSON.
json parse_arguments(std::string_view text);

}  // namespace kilomark
