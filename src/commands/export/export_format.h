#pragma once
// The three kinds of export file the interface writes, and what their content must begin with.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace kilomark {

struct ExportFormat {
    std::string_view name;                    // the `format` argument and the file extension
    std::span<const std::uint8_t> signature;  // the leading bytes every such file has
    const char* filter_label;                 // shown in the save dialog
};

// 64 MiB: content of exactly this size is accepted.
inline constexpr std::size_t export_size_limit = 67'108'864;

// Size, then format, then signature; the first that fails throws CommandError. Answers the format.
const ExportFormat& check_export_content(std::string_view format, std::span<const std::uint8_t> data);

// The path the file is written to: `chosen` when its extension already is the format's (ASCII letters
// in any case), else `chosen` with "." and the format's extension appended.
std::filesystem::path with_format_extension(const std::filesystem::path& chosen, const ExportFormat& format);

}  // namespace kilomark
