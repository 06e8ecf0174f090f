#pragma once
// The release description the update endpoint answers:
//   {"version": "1.2.0", "notes": "...", "pub_date": "2025-01-31T12:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://.../kilomark", "signature": "<base64 of the .minisig file>",
//                                   "deb": {"url": "https://.../kilomark-app_1.2.0_amd64.deb", "signature": "..."}}}}
// "deb", the Debian package for a program that the package manager installed, may be left out.
#include <stdexcept>
#include <string>
#include <string_view>

namespace kilomark::updater {

// A failure of the updater, with a text that says what went wrong; nothing was installed.
class UpdateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Release {
    std::string version;
    std::string notes;
    std::string pub_date;   // empty when the description gives none
    std::string url;        // of the package for this platform
    std::string signature;  // the minisign signature file's text, base64-encoded
    std::string deb_url;        // of the Debian package for this platform; empty when the description has none
    std::string deb_signature;  // its signature, as `signature`
};

// The platform key of this build, e.g. "linux-x86_64".
std::string_view platform_key();

// Throws UpdateError for text that is no description, lacks a field, or has no package for `platform`.
Release parse_release_description(std::string_view json_text, std::string_view platform);

}  // namespace kilomark::updater
