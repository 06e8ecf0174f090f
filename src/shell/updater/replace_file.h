#pragma once
// Puts new content in place of a file in one step: the bytes go to a temporary file beside it, which is
// flushed to disk, given the old file's permissions and then renamed over it. Readers see the old file
// or the new one, never a half-written one.
#include <cstdint>
#include <span>
#include <string>

namespace kilomark::updater {

// Throws UpdateError when anything fails; the target is then untouched and no temporary file is left.
void replace_file(const std::string& target, std::span<const std::uint8_t> content);

}  // namespace kilomark::updater
