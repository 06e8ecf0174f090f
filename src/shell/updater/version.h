#pragma once
// Semantic versions (MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]) and their order: a release is newer than
// its pre-releases, and build metadata does not count.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilomark::updater {

struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release
};

// Null for text that is no semantic version. A leading "v" is accepted ("v1.2.0").
std::optional<Version> parse_version(std::string_view text);

// Negative when a comes before b, 0 when they rank the same, positive when a is newer.
int compare_versions(const Version& a, const Version& b);

}  // namespace kilomark::updater
