#pragma once
#include <filesystem>
#include <string>

namespace kilomark {

// The text form of a path, as stored in history rows and answered to the interface: bytes that are not
// valid UTF-8 become U+FFFD. Never a path to open: SQLite opens a file by the path's own bytes.
std::string path_text(const std::filesystem::path& path);

}  // namespace kilomark
