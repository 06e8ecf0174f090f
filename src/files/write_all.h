#pragma once
// Writing a whole buffer to a file descriptor: write(2) may take less than it was given, or be
// interrupted by a signal before it takes anything, so every writer loops the same way here.
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace kilomark {

// Writes all of `data` at the descriptor's position. Throws std::system_error with the system's error.
void write_all(int fd, std::string_view data);
void write_all(int fd, std::span<const std::uint8_t> data);
// Writes all of `data` at `offset` of the file; the descriptor's position stays where it was.
void write_all_at(int fd, std::string_view data, off_t offset);

}  // namespace kilomark
