#pragma once
#include <filesystem>
#include <string>

namespace kilomark {

// The text form of a path, as stored in history rows, bound to SQL and answered to the interface:
// bytes that are not valid UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& path);

}  // namespace kilomark
