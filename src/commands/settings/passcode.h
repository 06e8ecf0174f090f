#pragma once
// The settings passcode: six ASCII digits, kept only as a digest in `settings_password_hash`.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/command_entry.h"

namespace kilomark {

// 31 ASCII characters and a NUL: all 32 bytes go into the digest.
inline constexpr std::string_view kSettingsPasswordLabel{"BOOKKEEP_PREFS_LOCKPHRASE_TAG_2\0", 32};

// SHA-256 over the label, then for each part its byte length (8 bytes, big-endian) and its bytes; 64
// lower-case hexadecimal characters.
std::string domain_hash(std::string_view label, std::span<const std::string_view> parts);
std::string passcode_digest(std::string_view trimmed_passcode);

std::optional<std::string> read_settings_password_hash(const Database& db);

Reply set_settings_password(const Args& args, App& app);
Reply verify_settings_password(const Args& args, App& app);
Reply get_settings_password_status(const Args& args, App& app);

}  // namespace kilomark
