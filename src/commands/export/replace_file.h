#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

namespace kilomark {

// Writes `data` to `target` without ever leaving a half-written target: the bytes go to a new file in
// the same folder, are flushed to the disk and then renamed over the target, so a failure leaves an
// existing file as it was. An existing target keeps its permissions; one that may not be written is
// refused as a plain write would be. A target that is a symbolic link keeps the link: the file it names
// is the one replaced. Throws std::system_error with the system's error.
void replace_file(const std::filesystem::path& target, std::span<const std::uint8_t> data);

}  // namespace kilomark
