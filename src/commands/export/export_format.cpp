/*
 * Checks export content against a fixed table of three formats and gives a chosen path the
 * format's extension. check_export_content looks up the format by name and compares the leading
 * bytes. The reference it answers points into the static table, and with_format_extension takes
 * that same reference.
 */
#include "commands/export/export_format.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/command_error.h"

namespace kilomark {

namespace {

constexpr std::uint8_t kZipSignature[] = {0x50, 0x4B, 0x03, 0x04};
constexpr std::uint8_t kPdfSignature[] = {'%', 'P', 'D', 'F', '-'};
constexpr std::uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};

// The signature spans view static arrays, so every ExportFormat reference handed out stays valid
// for the life of the program.
constexpr std::array<ExportFormat, 3> kFormats = {{
    {"xlsx", kZipSignature, "فایل اکسل"},
    {"pdf", kPdfSignature, "PDF"},
    {"jpg", kJpegSignature, "تصویر JPG"},
}};

// The text after the last "." of the final component; a name whose only "." leads it has none.
std::optional<std::string> extension_of(const std::filesystem::path& path) {
    // For example, "a.tar.xlsx" gives "xlsx", ".xlsx" gives none because its only dot leads the
    // name, and "report.PDF" gives "PDF".
    const std::string name = path.filename().native();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

}  // namespace

const ExportFormat& check_export_content(std::string_view format, std::span<const std::uint8_t> data) {
    // Size is checked first, so oversized content is refused before the format name is even looked
    // up.
    if (data.size() > export_size_limit) throw CommandError("فایل خروجی بیش از اندازه بزرگ است");
    const auto found = std::find_if(kFormats.begin(), kFormats.end(), [&](const ExportFormat& f) { return f.name == format; });
    if (found == kFormats.end()) throw CommandError("قالب خروجی نامعتبر است");
    const auto& signature = found->signature;
    // The length test comes first so that std::equal never reads past the end of short data.
    if (data.size() < signature.size() || !std::equal(signature.begin(), signature.end(), data.begin())) {
        throw CommandError("فایل خروجی سالم نیست");
    }
    return *found;
}

std::filesystem::path with_format_extension(const std::filesystem::path& chosen, const ExportFormat& format) {
    const auto extension = extension_of(chosen);
    // For example, "report.PDF" with the pdf format is returned unchanged, while "report.jpeg"
    // with jpg becomes "report.jpeg.jpg".
    if (extension && equal_ignoring_ascii_case(*extension, format.name)) return chosen;
    std::filesystem::path extended = chosen;
    extended += ".";
    extended += std::string(format.name);
    return extended;
}

}  // namespace kilomark
