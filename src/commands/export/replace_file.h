#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace kilomark {

// Writes `data` to `target` without ever leaving a half-written target: the bytes go to a new file in
// the same folder, are flushed to the disk and then renamed over the target, so a failure leaves an
// existing file as it was. An existing target keeps its permissions; one that may not be written is
// refused as a plain write would be. A target that is a symbolic link keeps the link: the file it names
// is the one replaced. Throws std::system_error with the system's error.
void replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> data);

// The same for content too large to hold: `write` writes it to the new file's descriptor, from its start.
// Anything `write` throws removes the new file, leaves the target as it was, and passes on.
void replace_file_with(const std::filesystem::path& target, const std::function<void(int fd)>& write);

}  // namespace kilomark
