/*
 * Parses semantic version text into Version and orders two versions. parse_version drops a leading
 * "v", checks and discards the build metadata after the first '+', keeps the dot-separated
 * pre-release identifiers after the first '-' of what remains, then requires exactly three numeric
 * core parts. compare_versions ranks by major, minor and patch, then puts a release above its
 * pre-releases, then compares identifiers pairwise and finally their count.
 */
#include "version.h"

#include <algorithm>
#include <charconv>

namespace kilomark::updater {

namespace {

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A numeric part: digits without a leading zero (0 itself is fine).
std::optional<std::uint64_t> numeric_part(std::string_view text) {
    // Rejects "01" but not "0". from_chars reports a number past the uint64 range as an error, so
    // a number that is too long is refused too.
    if (!all_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool identifier_chars(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// Keeps empty parts: "1..2" gives "1", "", "2", and empty text gives one empty part. The
// identifier and number checks then refuse these.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

int compare_identifiers(const std::string& a, const std::string& b) {
    const bool a_numeric = all_digits(a);
    const bool b_numeric = all_digits(b);
    if (a_numeric && b_numeric) {
        // Numeric identifiers carry no leading zero, so the shorter one is smaller: "9" comes
        // before "10".
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return a.compare(b);
    }
    if (a_numeric != b_numeric) return a_numeric ? -1 : 1;  // numeric identifiers rank lower
    return a.compare(b);
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
    if (!text.empty() && text.front() == 'v') text.remove_prefix(1);
    if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
        for (const auto part : split(text.substr(plus + 1), '.')) {
            if (!identifier_chars(part)) return std::nullopt;
        }
        text = text.substr(0, plus);
    }
    Version version;
    if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
        for (const auto part : split(text.substr(dash + 1), '.')) {
            // Dashes after the first stay inside an identifier: "1.2.0-rc-1" has the one
            // pre-release identifier "rc-1", while "rc.01" is refused.
            if (!identifier_chars(part) || (all_digits(part) && !numeric_part(part))) return std::nullopt;
            version.prerelease.emplace_back(part);
        }
        text = text.substr(0, dash);
    }
    const auto core = split(text, '.');
    if (core.size() != 3) return std::nullopt;
    const auto major = numeric_part(core[0]);
    const auto minor = numeric_part(core[1]);
    const auto patch = numeric_part(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

int compare_versions(const Version& a, const Version& b) {
    if (a.major != b.major) return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
    // A release ranks above its own pre-releases.
    if (a.prerelease.empty() != b.prerelease.empty()) return a.prerelease.empty() ? 1 : -1;
    const std::size_t common = std::min(a.prerelease.size(), b.prerelease.size());
    for (std::size_t i = 0; i < common; ++i) {
        // compare_identifiers may answer any sign from std::string::compare, so the result is
        // folded to -1 or 1.
        if (const int order = compare_identifiers(a.prerelease[i], b.prerelease[i]); order != 0) return order < 0 ? -1 : 1;
    }
    if (a.prerelease.size() == b.prerelease.size()) return 0;
    // When the shared identifiers are equal, the longer list is newer: "1.0.0-alpha" comes before
    // "1.0.0-alpha.1".
    return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

}  // namespace kilomark::updater
