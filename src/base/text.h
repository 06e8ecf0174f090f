#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kilomark {

// Removes Unicode White_Space characters at both ends; U+200C is not white space and stays.
std::string_view trim_view(std::string_view text);
inline std::string trim(std::string_view text) { return std::string(trim_view(text)); }

// Length in Unicode code points (not bytes).
std::size_t code_point_count(std::string_view text);
// The first `most` code points of the text (the whole text when it is shorter).
std::string_view first_code_points(std::string_view text, std::size_t most);

}  // namespace kilomark
